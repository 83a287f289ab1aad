/*
 * The floor of the file system for a header reader: open every file named in
 * a list, read its first 64 KiB, close it. Nothing is parsed, so no program
 * that looks at each file's headers can be faster than this.
 *
 *     floor LIST        LIST holds the paths, each ended by a NUL byte
 *     floor -v LIST     also prints the files opened and bytes read
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    int verbose = argc > 1 && strcmp(argv[1], "-v") == 0;
    if (argc != 2 + verbose) {
        fprintf(stderr, "usage: floor [-v] LIST\n");
        return 2;
    }
    FILE *list = fopen(argv[1 + verbose], "rb");
    if (!list) {
        perror(argv[1 + verbose]);
        return 2;
    }

    static char buffer[64 * 1024];
    char *path = NULL;
    size_t capacity = 0;
    unsigned long files = 0, opened = 0;
    unsigned long long bytes = 0;
    while (getdelim(&path, &capacity, '\0', list) > 0) {
        if (path[0] == '\0')
            continue;
        ++files;
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ++opened;
        size_t got = 0;
        while (got < sizeof buffer) {
            ssize_t n = read(fd, buffer + got, sizeof buffer - got);
            if (n <= 0)
                break;
            got += (size_t)n;
        }
        bytes += got;
        close(fd);
    }
    free(path);
    fclose(list);
    if (verbose)
        fprintf(stderr, "floor: %lu files, %lu opened, %llu bytes read\n", files, opened, bytes);
    return 0;
}
