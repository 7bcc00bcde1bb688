/* A source for bench/cuts: COUNT records of RECORD bytes, zero but for a text
 * at OFFSET whose length byte is LENGTH in every EVERY-th record (from the
 * first), its characters 'a'. usage: cut_source RECORD COUNT EVERY OFFSET LENGTH FILE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: %s RECORD COUNT EVERY OFFSET LENGTH FILE\n", argv[0]);
    return 2;
  }
  const size_t record = strtoul(argv[1], NULL, 10), count = strtoul(argv[2], NULL, 10);
  const size_t every = strtoul(argv[3], NULL, 10), offset = strtoul(argv[4], NULL, 10);
  const size_t length = strtoul(argv[5], NULL, 10);
  if (record == 0 || every == 0 || offset + 1 + length > record || length > 255) return 2;
  FILE* out = fopen(argv[6], "wb");
  if (out == NULL) return 1;
  unsigned char* plain = calloc(record, 1);
  unsigned char* cut = calloc(record, 1);
  cut[offset] = (unsigned char)length;
  memset(cut + offset + 1, 'a', length);
  for (size_t i = 0; i < count; ++i)
    if (fwrite(i % every == 0 ? cut : plain, 1, record, out) != record) return 1;
  return fclose(out) == 0 ? 0 : 1;
}
