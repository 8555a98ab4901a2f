/* A tiny drag source for the app tests: a window titled "drag-source" at the top left of the
 * screen that offers the files named on its command line as text/uri-list, as a file manager
 * does; with "--text WORDS" it offers plain text instead, as a text editor does. Built by the
 * test that uses it (pkg-config gtk+-3.0). */
#include <gtk/gtk.h>

static gchar **uris;
static const gchar *text;

static void on_drag_data_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *data,
                             guint info, guint time, gpointer user_data) {
  (void)widget, (void)context, (void)info, (void)time, (void)user_data;
  if (text != NULL) gtk_selection_data_set_text(data, text, -1);
  else gtk_selection_data_set_uris(data, uris);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc == 3 && g_strcmp0(argv[1], "--text") == 0) text = argv[2];
  uris = g_new0(gchar *, argc);
  for (int i = 1; text == NULL && i < argc; i++) uris[i - 1] = g_filename_to_uri(argv[i], NULL, NULL);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 120);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget *area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);

  GtkTargetList *targets = gtk_target_list_new(NULL, 0);
  if (text != NULL) gtk_target_list_add_text_targets(targets, 0);
  else gtk_target_list_add_uri_targets(targets, 0);
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_set_target_list(area, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  gtk_widget_show_all(window);
  gtk_main();
  g_strfreev(uris);
  return 0;
}
