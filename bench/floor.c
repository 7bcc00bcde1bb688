/* The floor of the record file frame's I/O pattern: per record exactly the
 * calls the converter makes and nothing else. Before each record the position
 * (lseek SEEK_CUR) and the size (fstat) of the source, counted in whole
 * records; then a zero-fill of the target record, one read of one source
 * record, one copy into the target record, one write of one target record.
 * The converter's own work (the field map) is replaced by the single copy, so
 * the converter's time over this program's time is what our code costs.
 *
 * usage: floor SOURCE_RECORD_SIZE TARGET_RECORD_SIZE SOURCE TARGET
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void die(const char *what) {
  perror(what);
  exit(1);
}

int main(int argc, char **argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: %s SOURCE_RECORD_SIZE TARGET_RECORD_SIZE SOURCE TARGET\n", argv[0]);
    return 2;
  }
  const long sourceSize = atol(argv[1]);
  const long targetSize = atol(argv[2]);
  if (sourceSize <= 0 || targetSize <= 0) return 2;
  const size_t copied = (size_t)(sourceSize < targetSize ? sourceSize : targetSize);

  /* Opened as the frame opens them: the source for reading and writing, the
   * target created or cut to zero. */
  const int source = open(argv[3], O_RDWR | O_CLOEXEC);
  if (source < 0) die("open source");
  const int target = open(argv[4], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (target < 0) die("open target");

  unsigned char *sourceRecord = malloc((size_t)sourceSize);
  unsigned char *targetRecord = malloc((size_t)targetSize);
  if (sourceRecord == NULL || targetRecord == NULL) die("malloc");

  for (;;) {
    const off_t position = lseek(source, 0, SEEK_CUR);
    if (position < 0) die("lseek");
    struct stat st;
    if (fstat(source, &st) != 0) die("fstat");
    if (position / sourceSize >= st.st_size / sourceSize) break;

    memset(targetRecord, 0, (size_t)targetSize);
    if (read(source, sourceRecord, (size_t)sourceSize) != sourceSize) die("read");
    memcpy(targetRecord, sourceRecord, copied);
    if (write(target, targetRecord, (size_t)targetSize) != targetSize) die("write");
  }
  if (close(source) != 0) die("close source");
  if (close(target) != 0) die("close target");
  free(sourceRecord);
  free(targetRecord);
  return 0;
}
