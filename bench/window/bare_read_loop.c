/* The floor under the library scan: list each folder, open every plain file that is not hidden
 * and read its first 336 bytes (the header window the scan decodes), nothing else. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    long files = 0;
    char path[4096];
    char window[336];
    for (int i = 1; i < argc; ++i) {
        DIR* dir = opendir(argv[i]);
        if (!dir) {
            perror(argv[i]);
            return 1;
        }
        const struct dirent* entry;
        while ((entry = readdir(dir))) {
            if (entry->d_name[0] == '.' || entry->d_type != DT_REG) continue;
            snprintf(path, sizeof path, "%s/%s", argv[i], entry->d_name);
            const int fd = open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            if (read(fd, window, sizeof window) == (ssize_t)sizeof window) ++files;
            close(fd);
        }
        closedir(dir);
    }
    printf("%ld\n", files);
    return 0;
}
