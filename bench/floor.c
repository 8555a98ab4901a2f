// The web engine's floor: the smallest WebKitGTK window that does what a page turn must do at
// least, a repaint of a full-window canvas of text on each key. bench/peers.mjs measures its
// press-to-picture time, start-up and memory beside the reader's. Built by bench/run.sh:
//   cc -O2 -o bench/out/floor bench/floor.c $(pkg-config --cflags --libs webkit2gtk-4.1)
//
//   floor [cpu]      full screen, titled "Engine floor"; with "cpu", painting on the CPU without
//                    compositing (the reader's choice on a machine without a GPU)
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

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Engine floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  WebKitSettings* settings = webkit_settings_new();
  if (argc > 1 && strcmp(argv[1], "cpu") == 0) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GtkWidget* view = webkit_web_view_new_with_settings(settings);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), PAGE, "about:blank");
  gtk_widget_show_all(window);
  gtk_window_fullscreen(GTK_WINDOW(window));
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}
