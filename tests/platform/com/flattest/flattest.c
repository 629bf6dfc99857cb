/* A flat-function library in the shape the suite's flat libraries use:
 * extern "C" functions taking integers and UTF-8 char* strings. */
#include <string.h>

int FlatAdd(int a, int b)
{
    return a + b;
}

/* Copies text into the caller's buffer (at most size-1 bytes plus NUL) and
 * answers the full length of text. */
long FlatCopy(const char* text, char* buffer, long size)
{
    long length = (long)strlen(text);
    if (buffer && size > 0) {
        long n = length < size - 1 ? length : size - 1;
        memcpy(buffer, text, (size_t)n);
        buffer[n] = '\0';
    }
    return length;
}

/* Writes 6 * 7 into *out; answers 0, or -1 for a null pointer. */
int FlatAnswer(int* out)
{
    if (!out)
        return -1;
    *out = 42;
    return 0;
}

double FlatHalf(double value)
{
    return value / 2;
}
