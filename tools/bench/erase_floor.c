/* The floor of an overwrite and erase on this machine: for each file named on
 * standard input, write its size in bytes of the pattern (0: 0xFF, 1: random)
 * over it in 64 KiB writes, fsync once, close and unlink. Prints the seconds
 * it took, timed inside as the program's own benchmark times itself.
 *   find TREE -type f | erase_floor PATTERN */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
  static unsigned char chunk[65536];
  char path[4096];
  int pattern = argc > 1 ? atoi(argv[1]) : 0;
  memset(chunk, 0xFF, sizeof chunk);
  if (pattern == 1) {
    for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = (unsigned char)rand();
  }
  double start = now();
  while (fgets(path, sizeof path, stdin)) {
    path[strcspn(path, "\n")] = '\0';
    int fd = open(path, O_WRONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return 1;
    for (off_t done = 0; done < st.st_size;) {
      size_t length = st.st_size - done < (off_t)sizeof chunk ? (size_t)(st.st_size - done)
                                                                : sizeof chunk;
      ssize_t written = write(fd, chunk, length);
      if (written <= 0) return 1;
      done += written;
    }
    if (fsync(fd) != 0 || close(fd) != 0 || unlink(path) != 0) return 1;
  }
  printf("%.3f\n", now() - start);
  return 0;
}
