/* The floor of a frame that moves whole records in blocks: the calls and the
 * copying that such a converter cannot do without. Before each block of about
 * 1 MiB of whole source records, the size of the source (fstat), counted in
 * whole records; then one read of the block, per record a zero-fill of the
 * target record and one copy into it, and one write of the target block.
 * The converter's field map is replaced by the single copy, so the converter's
 * time over this program's time is what our code costs on top of its calls.
 *
 * usage: chunked_floor SOURCE_RECORD_SIZE TARGET_RECORD_SIZE SOURCE TARGET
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
  long perBlock = (1L << 20) / sourceSize;
  if (perBlock < 1) perBlock = 1;

  /* Opened as the frame opens them. */
  const int source = open(argv[3], O_RDWR | O_CLOEXEC);
  if (source < 0) die("open source");
  const int target = open(argv[4], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (target < 0) die("open target");

  unsigned char *sourceBlock = malloc((size_t)(perBlock * sourceSize));
  unsigned char *targetBlock = malloc((size_t)(perBlock * targetSize));
  if (sourceBlock == NULL || targetBlock == NULL) die("malloc");

  long done = 0;
  for (;;) {
    struct stat st;
    if (fstat(source, &st) != 0) die("fstat");
    const long records = (long)(st.st_size / sourceSize);
    if (done >= records) break;
    const long count = records - done < perBlock ? records - done : perBlock;

    const ssize_t want = (ssize_t)(count * sourceSize);
    if (read(source, sourceBlock, (size_t)want) != want) die("read");
    for (long r = 0; r < count; ++r) {
      unsigned char *record = targetBlock + r * targetSize;
      memset(record, 0, (size_t)targetSize);
      memcpy(record, sourceBlock + r * sourceSize, copied);
    }
    const ssize_t put = (ssize_t)(count * targetSize);
    if (write(target, targetBlock, (size_t)put) != put) die("write");
    done += count;
  }
  if (close(source) != 0) die("close source");
  if (close(target) != 0) die("close target");
  free(sourceBlock);
  free(targetBlock);
  return 0;
}
