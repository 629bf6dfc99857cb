// clsParagraph is a plain record; its members are defined in the header.
#include "kestrane/documents/clsparagraph.h"
