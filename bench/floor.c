// The web engine's floor: the smallest WebKitGTK window that does what a page turn must do at
// least, a repaint of a full-window canvas of text on each key. bench/peers.mjs measures its
// press-to-picture time, start-up and memory beside the reader's. Built by bench/run.sh:
//   cc -O2 -o bench/out/floor bench/floor.c $(pkg-config --cflags --libs webkit2gtk-4.1)
//
//   floor [cpu]                   full screen, titled "Engine floor"; with "cpu", painting on the
//                                 CPU without compositing (the reader's choice on a machine
//                                 without a GPU)
//   floor [cpu] FILE.pdf PDFJS    the floor of opening a document: the page loads PDF.js (the
//                                 reader's vendored copy in the folder PDFJS, served from a
//                                 scheme of the program's own like the reader's), reads FILE
//                                 and renders its first page fitted to the window, nothing more
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* PAGE =
    "<!doctype html><html><head><style>html,body{margin:0;height:100%;overflow:hidden;"
    "background:#f4ecd8}canvas{display:block}</style></head><body><canvas id=c></canvas><script>"
    "const c=document.getElementById('c');const x=c.getContext('2d');let n=0;"
    "function draw(){const r=devicePixelRatio||1;c.width=innerWidth*r;c.height=innerHeight*r;"
    "c.style.width=innerWidth+'px';c.style.height=innerHeight+'px';"
    "x.fillStyle=n%2?'#fff':'#fdfbf3';x.fillRect(0,0,c.width,c.height);x.fillStyle='#222';"
    "x.font=(16*r)+'px serif';for(let y=1;y*22*r<c.height;y++)"
    "x.fillText('Page '+n+' line '+y+' The quick brown fox jumps over the lazy dog, again and "
    "again, to fill the line.',40*r,y*22*r);}"
    "addEventListener('keydown',()=>{n++;draw();});addEventListener('resize',draw);draw();"
    "</script></body></html>";

// The opening floor's page: the engine, its worker, the file's bytes, one page rendered.
static const char* DOC_PAGE =
    "<!doctype html><html><head><style>html,body{margin:0;height:100%;overflow:hidden;"
    "background:#f4ecd8}canvas{display:block;margin:0 auto}</style></head><body>"
    "<script type=module>"
    "import * as pdfjs from './pdf.min.mjs';"
    "pdfjs.GlobalWorkerOptions.workerSrc='./pdf.worker.min.mjs';"
    "const data=new Uint8Array(await (await fetch('./document.pdf')).arrayBuffer());"
    "const doc=await pdfjs.getDocument({data,cMapUrl:'./cmaps/',cMapPacked:true,"
    "standardFontDataUrl:'./standard_fonts/',wasmUrl:'./wasm/'}).promise;"
    "const page=await doc.getPage(1);const r=devicePixelRatio||1;const one=page.getViewport({scale:1});"
    "const fit=Math.min(innerWidth/one.width,innerHeight/one.height);"
    "const vp=page.getViewport({scale:fit*r});const c=document.createElement('canvas');"
    "c.width=Math.floor(vp.width);c.height=Math.floor(vp.height);"
    "c.style.width=(c.width/r)+'px';c.style.height=(c.height/r)+'px';"
    "await page.render({canvasContext:c.getContext('2d'),viewport:vp}).promise;"
    "document.body.append(c);"
    "</script></body></html>";

static const char* document_path = NULL;
static const char* pdfjs_folder = NULL;

static const char* content_type(const char* path) {
  if (g_str_has_suffix(path, ".mjs") || g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".pdf")) return "application/pdf";
  if (g_str_has_suffix(path, ".wasm")) return "application/wasm";
  return "application/octet-stream";
}

// floor://x/ is the page, floor://x/document.pdf the document, anything else a file of PDF.js.
static void on_floor_request(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path == NULL || strcmp(path, "/") == 0) {
    GInputStream* page = g_memory_input_stream_new_from_data(DOC_PAGE, -1, NULL);
    webkit_uri_scheme_request_finish(request, page, -1, "text/html");
    g_object_unref(page);
    return;
  }
  char* file_path = strcmp(path, "/document.pdf") == 0 ? g_strdup(document_path)
                                                        : g_build_filename(pdfjs_folder, path, NULL);
  GFile* file = g_file_new_for_path(file_path);
  GError* error = NULL;
  GFileInputStream* stream = g_file_read(file, NULL, &error);
  if (stream == NULL) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, content_type(file_path));
    g_object_unref(stream);
  }
  g_object_unref(file);
  g_free(file_path);
}

int main(int argc, char** argv) {
  const gboolean cpu = argc > 1 && strcmp(argv[1], "cpu") == 0;
  // As the reader does when it paints on the CPU: no EGL set-up for DMA buffers it never uses.
  if (cpu) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Engine floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  WebKitSettings* settings = webkit_settings_new();
  if (cpu) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  const int first_path = cpu ? 2 : 1;
  if (argc > first_path + 1) {
    document_path = argv[first_path];
    pdfjs_folder = argv[first_path + 1];
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "floor", on_floor_request, NULL, NULL);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "floor");
  }
  GtkWidget* view = webkit_web_view_new_with_settings(settings);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (document_path != NULL) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://x/");
  } else {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), PAGE, "about:blank");
  }
  gtk_widget_show_all(window);
  gtk_window_fullscreen(GTK_WINDOW(window));
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}
