#pragma once

#include "library/RomTable.h"

#include <QByteArray>

namespace talvik::cli {

// A library row as `talvik-cli scan --json` prints it: one element of a JSON array, exactly as
// QJsonDocument::Indented writes it, so that rows can be written one at a time.
QByteArray scanJsonElement(const library::TableRow& row);
// What the array starts with, what goes between two elements, and what ends it.
inline constexpr const char* kJsonArrayStart = "[\n";
inline constexpr const char* kJsonElementSeparator = ",\n";
inline constexpr const char* kJsonArrayEnd = "\n]\n";
inline constexpr const char* kJsonEmptyArray = "[\n]\n";

// The key under which the library sorts a row by title: its code units with a to z in upper
// case, as bytes that compare in the same order.
QByteArray titleSortKey(const library::TableRow& row);

}  // namespace talvik::cli
