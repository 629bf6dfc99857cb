// Item lists ("1-3,5", "*"): parsing into (from, to) pairs, the membership
// test and the field picker the list-driven transforms use.
#ifndef FIELDSMITH_TODOITEMS_H
#define FIELDSMITH_TODOITEMS_H

#include <string>
#include <string_view>
#include <vector>

namespace fieldsmith {

constexpr int kToDoInts = 25000;
constexpr int kToDoLargest = 25000;

// Parses `list` into `pairs` (room for kToDoInts ints); answers the number
// of pairs, 0 for an empty or ill-formed list.
int fillToDoItems(const char* list, int* pairs, int largest);

bool isValidToDo(const int* pairs, int number, int count);

// Copies fields a..b (1-based, either order) of a comma-split line into
// `dest`; false when the line is empty, a or b is below 1, or the line has
// fewer fields than the first one asked.
bool getCsvFields(std::string_view line, int a, int b, std::string& dest);

// A parsed list as the list-driven transforms hold it.
struct ToDoList
{
    std::vector<int> ints = std::vector<int>(kToDoInts, 0);
    int count = 0;

    explicit ToDoList(const char* list) { count = fillToDoItems(list, ints.data(), kToDoLargest); }
    bool contains(int number) const { return isValidToDo(ints.data(), number, count); }
};

} // namespace fieldsmith

#endif
