/* When the files of a batch arrive in a folder, watched from outside the program
 * that writes them (a window, orvex-convert, either under Wine), so that the
 * measured program pays only the kernel's event per name: one inotify watch, a file counted when a
 * name appears (created, linked or renamed into the folder), except the names of
 * files written aside (".~orvex..."), which are no result yet.
 *
 * usage: count_arrivals FOLDER FILES
 * Prints "ready" once the watch is set, then at the FILES-th arrival (or at
 * SIGTERM, with what came): "arrived N first S last S" where S are the files a
 * second over the batch's first and last thirds (from the first arrival to the
 * one at a third; from the one at two thirds to the last). */
#define _GNU_SOURCE
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t stopped;
static void Stop(int signal) {
  (void)signal;
  stopped = 1;
}

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FOLDER FILES\n", argv[0]);
    return 2;
  }
  const long files = atol(argv[2]);
  const long third = files / 3, twoThirds = files - files / 3;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = Stop;
  sigaction(SIGTERM, &action, NULL);
  const int watch = inotify_init1(0);
  if (watch < 0 || inotify_add_watch(watch, argv[1], IN_CREATE | IN_MOVED_TO) < 0) {
    perror("count_arrivals");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  long arrived = 0;
  double first = 0, atThird = 0, atTwoThirds = 0, last = 0;
  char events[64 * 1024] __attribute__((aligned(__alignof__(struct inotify_event))));
  while (!stopped && arrived < files) {
    const ssize_t got = read(watch, events, sizeof events);
    if (got <= 0) continue; /* a signal: the loop's test decides */
    const double now = Now();
    for (char* at = events; at < events + got;) {
      const struct inotify_event* event = (const struct inotify_event*)at;
      at += sizeof *event + event->len;
      if (event->len == 0 || (event->mask & IN_ISDIR) || strncmp(event->name, ".~orvex", 7) == 0) continue;
      ++arrived;
      if (arrived == 1) first = now;
      if (arrived == third) atThird = now;
      if (arrived == twoThirds) atTwoThirds = now;
      last = now;
    }
  }
  const double firstRate = atThird > first ? (double)(third - 1) / (atThird - first) : 0;
  const double lastRate =
      arrived >= files && last > atTwoThirds ? (double)(files - twoThirds) / (last - atTwoThirds) : 0;
  printf("arrived %ld first %.1f last %.1f\n", arrived, firstRate, lastRate);
  return 0;
}
