/// @file
/// Common ground of the platform's collections.
#pragma once

/// Root class of collections: empty, no virtual operations.
class ZYNCollecRoot {};

/// What the platform's collections share.
namespace ZYNCollec {
/// What emptying a collection does with its storage.
enum MemoryHandling {
  KeepAllocatedMemory = 0,    ///< keep the storage for later use
  ReleaseAllocatedMemory = 1  ///< give the storage back as well
};
}  // namespace ZYNCollec
