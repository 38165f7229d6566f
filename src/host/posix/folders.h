// Folders kept open on POSIX (host/host.h's FolderHandle): each one a
// directory descriptor opened for search only (O_PATH), relative to its
// parent's, so that a lookup a thousand levels down is one call from its
// folder, not a walk from the top.
//
// A top folder is read as a typed path once (host/posix/resolve.h) and
// kept open for the run. A subfolder is looked up in its parent, by its
// match (find_at), when it is first used; one that is not there is not
// looked up again. Descriptors are bounded, whatever the depth: besides
// the top folders, at most a quarter of the process's limit (8 to 256)
// stay open, the least recently used closed first, and a folder closed so
// is opened again from its parent by the same rule when next used. What a
// search reads through stays open while the search does.
#pragma once

#include "host/host.h"

// The process's limit of open descriptors (its soft RLIMIT_NOFILE), read once.
size_t descriptor_limit();

// The folder's descriptor, opened (again) when needed; -1 when the folder is
// not there, or cannot be opened now.
int folder_fd(FolderNode* node);

// Whether the call that just failed failed for want of descriptors
// (EMFILE, ENFILE).
bool out_of_descriptors();

// Closes the folders that no search reads through, for a caller that ran
// out of descriptors; each is opened again when next used.
void release_folders();

// Records whether the last lookup or opening failed for want of descriptors
// (host/host.h's lacked_descriptors).
void note_lack(bool lacked);

// Whether the folder is known not to be there; false while it could not be
// looked for, for want of descriptors.
bool folder_missing(const FolderNode* node);

// Whether names in the folder are read only as they stand (a top folder
// typed as `\\?\`, and every folder below it).
bool folder_literal(const FolderNode* node);

// Keeps the folder's descriptor open while a search reads through it.
void pin_folder(FolderNode* node);
void unpin_folder(FolderNode* node);
