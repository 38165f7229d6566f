// Copies read from their disk on POSIX. Right after a copy was made its
// bytes are still in memory; a check that reads them there proves nothing
// of what the disk took. So a copy's pending writes are written out
// (fdatasync where the kernel tells that some wait, which cachestat does
// from Linux 6.5 on; else sync_file_range, which writes them without
// flushing the disk's own cache) and its pages dropped (POSIX_FADV_DONTNEED)
// before it is read, so that what is read comes from the device. A file
// system that keeps no pages of its own (tmpfs), or that cannot drop them,
// gives what it holds.
//
// A batch's copies are readied together, before the batch is compared, and
// recorded: each by its device, inode, size and change time once readied.
// The record is trusted for a copy opened later only when all four agree;
// a copy written, replaced or created since, or one the batch could not
// open, is readied when it is opened. A copy whose pending writes could not
// be written stays failed for the batch, even should a later write-out
// succeed: the error that lost them is reported once.
#pragma once

#include <sys/stat.h>

// Forgets the record: a new batch is about to be readied.
void start_readying();

// Readies the open copy `fd` and records it.
void ready_copy(int fd);

// Whether the copy `fd`, opened for comparison and a regular file as `st`
// gives it, may be read: readied with its batch, or now. False when its
// pending writes could not be written: its disk does not hold it.
bool ready_when_opened(int fd, const struct stat& st);
