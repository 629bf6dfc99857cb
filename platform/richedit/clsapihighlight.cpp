/*
 * Passes the parent to QObject, which deletes the object together with it.
 */
#include "clsapihighlight.h"
#include "richedit.h"
ClsAPIHighlight::ClsAPIHighlight(QObject* parent) : QObject(parent) {}
