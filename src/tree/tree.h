// kestro-tree: kestro's comparison for every folder of a tree.
//
// The source item names the top folder, or the top folder and a pattern
// that selects the files of every folder; every subfolder is walked,
// whatever its name. The copy of a folder is the destination's top folder
// followed by the folder's path below the source, stored name by stored
// name, looked up as kestro looks folders up; with a wildcard in its last
// component the destination is a renaming pattern applied in each folder.
// Each folder prints exactly what kestro prints for it and its copy: its
// own files first, then each subfolder in listing order, depth first.
// Stored names are never read as text again: a folder named `a\b`, `x*` or
// `"q"` is walked like any other.
//
// A link to a folder is not walked, and a subfolder that cannot be listed
// is passed over; each is named on standard error. A read failure is
// reported as kestro reports it, and the walk goes on. The run's status is
// the most severe met: STATUS_FATAL, STATUS_DIFFERENCE, STATUS_ALL_SAME, or
// STATUS_NO_FILES when the whole tree holds no selected file.
#pragma once

#include <string>

// Prepares the run from the two file items. True when the source item names
// a tree to walk (a folder, or a pattern in its last component); false when
// it names one file or nothing, which kestro's own comparison then takes,
// as kestro would.
bool prepare_tree(const std::string& sourceText, const std::string& destText);

// Walks the prepared tree and compares every folder with its copy. Ends the
// process itself when the top folder cannot be listed or the tree holds no
// selected file (STATUS_NO_FILES), and at display level 0 on the first
// difference.
void compare_tree();
