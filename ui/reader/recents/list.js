// Pure rules of the recent documents: the order and bound of the list, the thumbnail's size and
// the lazy-thumbnail queue with its single consumer. No DOM, so node tests them directly.

import { RECENT_LIMIT, THUMB_MAX_W, THUMB_LAZY_MAX_BYTES } from '../core/constants.js';

/** The stored list, or an empty one when the stored value is not a list. */
export function recentList(data) {
  return Array.isArray(data?.recents) ? data.recents : [];
}

/** The record holding `path` (compared exactly: letter case counts), or null. */
export function findRecent(list, path) {
  return list.find((record) => record?.path === path) ?? null;
}

const isSize = (value) => Number.isSafeInteger(value) && value >= 0;

/** True when the record has a usable picture: only JPEG/PNG data URLs are ever shown. */
export function hasThumb(record) {
  return typeof record?.thumb === 'string' && record.thumb.startsWith('data:image/');
}

/**
 * The list with the document at its front, bounded to RECENT_LIMIT. A size or thumbnail that is
 * not given is taken over from the record the path had before, so a failed capture keeps the
 * older picture. A `locked` document (opened with a password) has no picture at all, not even an
 * older one: its record says so instead.
 * @returns {object[]} a new list; `list` is left as it was
 */
export function withRecentAdded(list, { path, name, sizeBytes, thumb, locked = false, ts }) {
  const previous = findRecent(list, path);
  const record = { path, name, ts };
  const size = isSize(sizeBytes) ? sizeBytes : previous?.size;
  if (size !== undefined) record.size = size;
  if (locked) {
    record.locked = true;
  } else {
    const picture = typeof thumb === 'string' && thumb !== '' ? thumb : previous?.thumb;
    if (picture !== undefined) record.thumb = picture;
  }
  return [record, ...list.filter((r) => r?.path !== path)].slice(0, RECENT_LIMIT);
}

/** The list without any record of `path`. */
export function withRecentRemoved(list, path) {
  return list.filter((record) => record?.path !== path);
}

/**
 * Scale and whole-pixel canvas size of a thumbnail for a page of `width` by `height` units at
 * scale 1: at most THUMB_MAX_W wide, never enlarged. A width that is whole in exact arithmetic
 * (140 for any page wider than that) must not be raised by the rounding error of the division.
 */
export function thumbSize(width, height, maxWidth = THUMB_MAX_W) {
  const scale = Math.min(1, maxWidth / width);
  const whole = (x) => Math.max(1, Math.ceil(x - 1e-6));
  return { scale, width: whole(width * scale), height: whole(height * scale) };
}

/**
 * Whether a record may join the lazy queue: no thumbnail, not locked, not known to be too large,
 * not queued.
 */
export function wantsLazyThumb(queue, record) {
  if (!record || typeof record.path !== 'string' || hasThumb(record) || record.locked === true) return false;
  if (isSize(record.size) && record.size > THUMB_LAZY_MAX_BYTES) return false;
  return !queue.some((queued) => queued.path === record.path);
}

/**
 * The lazy thumbnail queue and its one consumer, over `holder.thumbQueue` and
 * `holder.thumbQueueBusy` (the reader's state). `load(record)` makes one thumbnail; it is
 * awaited, one at a time, in queue order. A record stays in the queue while its load runs, so a
 * rendering meanwhile does not queue the same path a second time.
 */
export function createThumbQueue(holder, load, { warn = console.warn } = {}) {
  async function drainThumbQueue() {
    if (holder.thumbQueueBusy) return;
    holder.thumbQueueBusy = true;
    try {
      while (holder.thumbQueue.length > 0) {
        const record = holder.thumbQueue[0];
        try {
          await load(record);
        } catch (err) {
          // One unreadable file must never stop the others.
          warn('recent thumb load failed', record.path, err);
        }
        holder.thumbQueue.shift();
      }
    } finally {
      holder.thumbQueueBusy = false;
    }
  }

  function queueRecentThumb(record) {
    if (!wantsLazyThumb(holder.thumbQueue, record)) return;
    holder.thumbQueue.push(record);
    drainThumbQueue();
  }

  return { queueRecentThumb, drainThumbQueue };
}
