/* The floor of an overwrite and erase on this machine: for each file named on
 * standard input, write its size in bytes of the pattern (0: 0xFF, 1: random)
 * over it in 64 KiB writes, fsync once, close and unlink. Prints the seconds
 * it took, timed inside as the program's own benchmark times itself, from the
 * moment the whole list has been read (what made the list is not timed). A line
 * "NAME<TAB>BYTES" rewrites the file safely instead, the floor of a rewrite:
 * BYTES bytes go to a new file with one fsync, renamed over it, while its old
 * bytes, kept by a second name, are overwritten as above and unlinked.
 *   find TREE -type f | erase_floor PATTERN */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int write_bytes(int fd, const unsigned char* chunk, off_t size) {
  for (off_t done = 0; done < size;) {
    size_t length = size - done < 65536 ? (size_t)(size - done) : 65536;
    ssize_t written = write(fd, chunk, length);
    if (written <= 0) return 1;
    done += written;
  }
  return 0;
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Every line of standard input, read before the clock starts. */
static char** read_lines(size_t* count) {
  char line[4096];
  char** lines = NULL;
  size_t capacity = 0;
  *count = 0;
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = '\0';
    if (*count == capacity) {
      capacity = capacity ? capacity * 2 : 1024;
      char** grown = realloc(lines, capacity * sizeof *lines);
      if (!grown) exit(1);
      lines = grown;
    }
    lines[*count] = strdup(line);
    if (!lines[*count]) exit(1);
    ++*count;
  }
  return lines;
}

int main(int argc, char** argv) {
  static unsigned char chunk[65536];
  int pattern = argc > 1 ? atoi(argv[1]) : 0;
  memset(chunk, 0xFF, sizeof chunk);
  if (pattern == 1) {
    for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = (unsigned char)rand();
  }
  size_t count = 0;
  char** paths = read_lines(&count);
  double start = now();
  for (size_t line = 0; line < count; ++line) {
    char* path = paths[line];
    char* tab = strchr(path, '\t');
    char old[4200], fresh[4200];
    if (tab) {
      *tab = '\0';
      snprintf(old, sizeof old, "%s.floor-old", path);
      snprintf(fresh, sizeof fresh, "%s.floor-new", path);
      int fd = open(fresh, O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || write_bytes(fd, chunk, atoll(tab + 1)) != 0 || fsync(fd) != 0 ||
          close(fd) != 0 || link(path, old) != 0 || rename(fresh, path) != 0) {
        return 1;
      }
    }
    const char* target = tab ? old : path;
    int fd = open(target, O_WRONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || write_bytes(fd, chunk, st.st_size) != 0) return 1;
    if (fsync(fd) != 0 || close(fd) != 0 || unlink(target) != 0) return 1;
  }
  printf("%.6f\n", now() - start);
  return 0;
}
