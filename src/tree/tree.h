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
// Twin files and folders (names in one folder that differ only in case)
// pair only with copies of exactly their names (compare/twins.h).
//
// A link to a folder is not walked, and an entry that is neither file nor
// folder is not compared: each is named on standard error, and neither
// changes the status. What could not be checked is reported and the walk
// goes on, and the run then ends with STATUS_FATAL: a folder that cannot
// be listed (the top folder too, when it is there), named on standard
// error; a read failure, reported as kestro reports it; a source file that
// cannot be opened, with kestro's line for it. The run's status is the
// most severe met: STATUS_FATAL, STATUS_DIFFERENCE, STATUS_ALL_SAME, or
// STATUS_NO_FILES when the whole tree holds no selected file.
#pragma once

#include <string>

// Prepares the run from the two file items. True when the source item names
// a tree to walk (a folder, or a pattern in its last component); false when
// it names one file or nothing, which kestro's own comparison then takes,
// as kestro would. An empty destination item is a usage error, and a copy's
// top folder that is the source's top folder itself ends the run with
// STATUS_FATAL: either would compare the tree with itself.
bool prepare_tree(const std::string& sourceText, const std::string& destText);

// Walks the prepared tree and compares every folder with its copy. Ends the
// process itself when the top folder cannot be listed or the tree holds no
// selected file (STATUS_NO_FILES), and at display level 0 on the first
// difference.
void compare_tree();
