// The floor of the reader's whole count: poppler's text of every page of a document
// (poppler_page_get_text, as the host reads it), on N threads, each over its own copy of the
// document and every Nth page, with nothing else in the process. Prints the wall time.
//
//   cc -O2 -o bench/out/poppler-texts bench/poppler-texts.c $(pkg-config --cflags --libs poppler-glib) -lpthread
//   bench/out/poppler-texts FILE.pdf [threads]
#include <poppler.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static const char* file_name;
static int lanes = 2;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void* read_lane(void* arg) {
  const long lane = (long)arg;
  char* uri = g_filename_to_uri(file_name, NULL, NULL);
  PopplerDocument* doc = poppler_document_new_from_file(uri, NULL, NULL);
  g_free(uri);
  if (doc == NULL) return (void*)1;
  const int pages = poppler_document_get_n_pages(doc);
  for (int i = (int)lane; i < pages; i += lanes) {
    PopplerPage* page = poppler_document_get_page(doc, i);
    g_free(poppler_page_get_text(page));
    g_object_unref(page);
  }
  g_object_unref(doc);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE.pdf [threads]\n", argv[0]);
    return 2;
  }
  file_name = argv[1];
  if (argc > 2) lanes = atoi(argv[2]);
  if (lanes < 1 || lanes > 16) lanes = 2;
  pthread_t threads[16];
  const double t0 = now_ms();
  for (long i = 0; i < lanes; i++) pthread_create(&threads[i], NULL, read_lane, (void*)i);
  int failed = 0;
  for (int i = 0; i < lanes; i++) {
    void* result = NULL;
    pthread_join(threads[i], &result);
    failed |= result != NULL;
  }
  if (failed) {
    fprintf(stderr, "cannot open %s\n", file_name);
    return 1;
  }
  printf("%d threads: %.0f ms\n", lanes, now_ms() - t0);
  return 0;
}
