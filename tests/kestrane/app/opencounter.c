/* Preloaded into a program under test: every open of a file whose name
 * ends with one of the names in KESTRANE_COUNT_OPENS (separated by ":")
 * appends that name as a line to the file KESTRANE_COUNT_OPENS_LOG. The
 * opens themselves go on as ever. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Stands in for open, open64, openat and openat64, which the two macros below generate. A wrapper
   collects the optional mode, passes the path to note, then hands the call to the next definition
   of the same name that dlsym finds after this library. Here note reads both environment variables
   anew at every call and does nothing when one of them, or the path, is null. No state is kept
   between calls, and a log that cannot be opened does not stop the caller's open. */
static void note(const char* path)
{
    const char* names = getenv("KESTRANE_COUNT_OPENS");
    const char* log = getenv("KESTRANE_COUNT_OPENS_LOG");
    if (!path || !names || !log)
        return;
    const size_t length = strlen(path);
    for (const char* name = names; *name;) {
        /* The last name has no colon after it, so its length comes from strlen. An empty name, as
           in "a::b", gives n = 0 and is passed over. */
        const char* end = strchr(name, ':');
        const size_t n = end ? (size_t)(end - name) : strlen(name);
        /* The name must start the path or follow a slash. For "/tmp/a/table.csv" (16 characters)
           and "table.csv" (9), path[6] is '/' and the name counts; "/tmp/mytable.csv" has 'y'
           there and does not. */
        if (n > 0 && n <= length && memcmp(path + length - n, name, n) == 0
            && (n == length || path[length - n - 1] == '/')) {
            /* Looked up past this library's own open, so that logging does not come back into
               note. */
            int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
            const int fd = real(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ssize_t ignored = write(fd, name, n);
                ignored = write(fd, "\n", 1);
                (void)ignored;
                close(fd);
            }
            /* One open adds at most one line, even when several names fit its path. */
            return;
        }
        if (!end)
            break;
        name = end + 1;
    }
}

/* The mode is an optional argument, so va_arg is reached just when flags has a bit of O_CREAT or
   O_TMPFILE. #fn makes the macro argument the symbol name, which sends open64 on to open64 and not
   to open. */
#define FORWARD_OPEN(fn)                                                                                               \
    int fn(const char* path, int flags, ...)                                                                           \
    {                                                                                                                  \
        mode_t mode = 0;                                                                                               \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                           \
            va_list args;                                                                                              \
            va_start(args, flags);                                                                                     \
            mode = va_arg(args, mode_t);                                                                               \
            va_end(args);                                                                                              \
        }                                                                                                              \
        note(path);                                                                                                    \
        int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #fn);                    \
        return real(path, flags, mode);                                                                                \
    }

/* The path is matched as given, without resolving it against dir: a bare "table.csv" counts
   through the n == length case. */
#define FORWARD_OPENAT(fn)                                                                                             \
    int fn(int dir, const char* path, int flags, ...)                                                                  \
    {                                                                                                                  \
        mode_t mode = 0;                                                                                               \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                           \
            va_list args;                                                                                              \
            va_start(args, flags);                                                                                     \
            mode = va_arg(args, mode_t);                                                                               \
            va_end(args);                                                                                              \
        }                                                                                                              \
        note(path);                                                                                                    \
        int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #fn);          \
        return real(dir, path, flags, mode);                                                                           \
    }

FORWARD_OPEN(open)
FORWARD_OPEN(open64)
FORWARD_OPENAT(openat)
FORWARD_OPENAT(openat64)
