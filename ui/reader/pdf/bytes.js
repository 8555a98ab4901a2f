// Reading a document's bytes through the host: one asset-scheme request for files up to
// INLINE_OPEN_MAX, pieces of PDF_CHUNK_SIZE through `read_pdf_chunk` above that and whenever
// the one request fails. Where the bridge offers its byte path (host.bytes: the web process's
// extension, with the host's checks and answers), both go that way and the pieces land in the
// document's buffer in place.

import { host, invoke } from '../core/env.js';
import { INLINE_OPEN_MAX, PDF_CHUNK_SIZE } from '../core/constants.js';

/** The host's refusal of a file that is not a PDF (by its bytes, whatever its name says). */
const NOT_PDF = 'not a pdf file';

/** True when a read failed because the host found the file is not a PDF. */
export function isNotPdfError(err) {
  return err === NOT_PDF || err?.message === NOT_PDF;
}

/**
 * One piece through the host: the bytes from `offset`, at most `len`, as a Uint8Array. Given
 * `into` (room for the piece in the document's buffer) the bridge may fill it in place and the
 * answer is a view of it.
 */
async function hostReadChunk(path, offset, len, into) {
  if (into && host?.bytes?.readChunkInto) {
    const count = await host.bytes.readChunkInto({ path, offset, len }, into);
    return into.subarray(0, count);
  }
  const answer = await invoke('read_pdf_chunk', { path, offset, len });
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  return null;
}

/**
 * The document's bytes read piece by piece, one request at a time, into one buffer allocated
 * once at exactly `sizeBytes`: the page holds the file once plus one piece.
 * A file that shrank since it was sized ends in an empty read; one that grew is read only up
 * to the size first given.
 * @param {(path: string, offset: number, len: number, into: Uint8Array) => Promise<Uint8Array|null>} [readChunk]
 *   answers the piece; `into` is the buffer's room for it, which a reader may fill in place
 * @returns {Promise<Uint8Array>}
 */
export async function readPdfBytesChunked(path, sizeBytes, readChunk = hostReadChunk) {
  const bytes = new Uint8Array(sizeBytes);
  let offset = 0;
  while (offset < sizeBytes) {
    const len = Math.min(PDF_CHUNK_SIZE, sizeBytes - offset);
    const piece = await readChunk(path, offset, len, bytes.subarray(offset, offset + len));
    if (!piece || piece.byteLength === 0) throw new Error(`read_pdf_chunk: empty read at ${offset}`);
    // Never more than was asked for: an over-long answer must not spill past the buffer.
    const used = piece.byteLength > len ? piece.subarray(0, len) : piece;
    // A piece read in place is already where it belongs.
    if (used.buffer !== bytes.buffer || used.byteOffset !== offset) bytes.set(used, offset);
    offset += used.byteLength;
  }
  return bytes;
}

/** The whole file in one request for its asset-scheme address. */
async function fetchAsset(path) {
  const address = host.path.convertFileSrc(path);
  const response = await (host.bytes?.fetchAsset ? host.bytes.fetchAsset(address) : fetch(address));
  if (!response.ok) throw new Error(`fetch pdf failed: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * The document's bytes (running inside the host). Throws when they cannot be read.
 * @returns {Promise<Uint8Array>}
 */
export async function loadPdfBytes(path, sizeBytes) {
  if (sizeBytes <= INLINE_OPEN_MAX) {
    try {
      return await fetchAsset(path);
    } catch (err) {
      console.warn('asset fetch failed, fallback to chunked read', err);
    }
  }
  return readPdfBytesChunked(path, sizeBytes);
}
