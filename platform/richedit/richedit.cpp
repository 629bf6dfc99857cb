/*
 * Hands the parent to QTextEdit and defines the destructor out of line.
 */
#include "richedit.h"
RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {}
RichEdit::~RichEdit() = default;
