/// @file
/// Ordered, growable list of observer handles, positions counted from 1.
///
/// The list owns one reference on the observer of every non-null element. The
/// first element lives in a buffer inside the object, so empty and
/// one-element lists cost no heap memory. Elements are relocated by raw memory
/// moves: references are taken only when a handle enters the list and given
/// back only when it leaves. A bad position stops the process.
///
/// An argument that designates an element of the same list (list[k], the list
/// itself) is always safe to pass.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNCollec.h"
#include "ZYNEscSystemItfExport.h"
#include "ZYNIEscObserver.h"

/// The list of observer handles the subject keeps (see the file's
/// description for ownership, storage and costs).
class ExportedByZYNEscSystemItf ZYNListValZYNIEscObserver_var
    : public ZYNCollecRoot {
 public:
  /// Empty, on the built-in buffer. O(1), no allocation.
  ZYNListValZYNIEscObserver_var();
  /// Empty; reserves exactly iInitAlloc zeroed slots on the heap when above
  /// 1. One allocation, O(iInitAlloc).
  explicit ZYNListValZYNIEscObserver_var(int iInitAlloc);
  /// As the one-count form; iExtensionSize is ignored.
  ZYNListValZYNIEscObserver_var(int iInitAlloc, int iExtensionSize);
  /// Copies every element (one reference each) into storage of exactly the
  /// source's size (the built-in buffer for 0 or 1). O(n), at most one
  /// allocation.
  ZYNListValZYNIEscObserver_var(const ZYNListValZYNIEscObserver_var& iCopy);
  /// Releases the elements, last first, and frees the heap block. O(n).
  virtual ~ZYNListValZYNIEscObserver_var();

  /// Releases every element (last first), then copies the source's elements;
  /// keeps the storage when it is large enough, else frees it and allocates
  /// exactly the source's size. Nothing when the source is this list. O(n + m).
  ZYNListValZYNIEscObserver_var& operator=(
      const ZYNListValZYNIEscObserver_var& iCopy);

  /// 0 for the list itself; 1 when sizes differ or some pair of handles is
  /// not the same component (handle equality), else 0. O(n).
  int operator!=(const ZYNListValZYNIEscObserver_var& iOther) const;
  /// Negation of operator!=, as 1 or 0. O(n).
  int operator==(const ZYNListValZYNIEscObserver_var& iOther) const;

  ///@{
  /// The element at iPos; stops the process unless 1 <= iPos <= Size().
  /// O(1).
  ZYNIEscObserver_var& operator[](int iPos);
  const ZYNIEscObserver_var& operator[](int iPos) const;
  ///@}

  /// Number of elements. O(1).
  int Size() const;
  /// First slot of the storage, lent until the next reallocation. O(1).
  ZYNIEscObserver_var* Storage() const;
  /// Reserves exactly iCount slots when that exceeds the capacity (one
  /// allocation, O(n)); otherwise nothing. The size never changes.
  void Max(int iCount);
  /// Sets the number of elements: shrinking releases the elements behind
  /// iCount, first to last; growing reallocates to exactly iCount when
  /// needed and fills with copies of *ipFill, or null handles when ipFill is
  /// null (ipFill may designate an element of this list). A negative count
  /// stops the process. O(|iCount - Size()|), plus O(n) on reallocation.
  void Size(int iCount, const ZYNIEscObserver_var* ipFill = nullptr);

  /// Appends one handle, doubling the capacity when full. Amortised O(1).
  void Append(const ZYNIEscObserver_var& iHandle);
  /// Appends the other list's elements in order (the list itself doubles),
  /// reallocating to exactly the sum when needed. O(n + m).
  void Append(const ZYNListValZYNIEscObserver_var& iList);
  /// Inserts at iPos (1 to Size() + 1; Size() + 1 appends); later elements
  /// move up, doubling the capacity when full. Stops the process on another
  /// position. O(n).
  void InsertAt(int iPos, const ZYNIEscObserver_var& iHandle);
  /// InsertAt(iPos + 1): 0 inserts at the front, Size() appends. O(n).
  void InsertAfter(int iPos, const ZYNIEscObserver_var& iHandle);
  /// Puts iHandle at iPos in place of the element there (released). Stops
  /// the process unless 1 <= iPos <= Size(). O(1).
  void Replace(int iPos, const ZYNIEscObserver_var& iHandle);
  /// Exchanges two elements bit for bit; no reference traffic. Stops the
  /// process unless both positions are in 1..Size(). O(1).
  void Swap(int iPos1, int iPos2);
  /// Releases the element at iPos; later elements move down. Stops the
  /// process unless 1 <= iPos <= Size(). O(n).
  void RemovePosition(int iPos);
  /// Releases every element, first to last. ReleaseAllocatedMemory also
  /// gives the heap block back (the list returns to its built-in buffer);
  /// any other value keeps the storage. O(n).
  void RemoveAll(ZYNCollec::MemoryHandling iMemoryHandling =
                     ZYNCollec::ReleaseAllocatedMemory);

  // Elements are "the same" below when their objects answer the same
  // implementation pointer (QueryInterface of CLSID_ZYNBaseUnknown, asked
  // afresh for every element looked at); null handles, and objects that
  // answer nothing, have a null implementation pointer.

  /// First position at or after iStart (>= 1) holding the same element as
  /// iHandle, or 0 (at once when iStart > Size()). O(n): one implementation
  /// query per element looked at.
  int Locate(const ZYNIEscObserver_var& iHandle, int iStart = 1) const;
  /// Number of elements that are the same as iHandle. O(n).
  int NbOccur(const ZYNIEscObserver_var& iHandle);
  /// Removes the first occurrence of iHandle; its former position, or 0.
  /// O(n).
  int RemoveValue(const ZYNIEscObserver_var& iHandle);
  /// Removes, for each element of iList in order, its first occurrence here;
  /// the number removed. The list itself empties this list (back to the
  /// built-in buffer). O(n * m).
  int Remove(const ZYNListValZYNIEscObserver_var& iList);
  /// Removes the elements with a null implementation pointer; how many.
  /// O(n) per removal.
  int RemoveNulls();
  /// Keeps the first occurrence of each object (null ones all stay), in
  /// order, in one hashed pass; the number removed. Expected O(n); the
  /// storage does not change.
  int RemoveDuplicates();
  /// As above; appends each removed element to ioRemoved, in order.
  void RemoveDuplicates(ZYNListValZYNIEscObserver_var& ioRemoved);
  /// Appends to ioResult each element of iFirst (taken from last to first)
  /// that iSecond also holds; the same list twice appends it whole. One
  /// query per element, then expected O(n + m) (hashed).
  static void Intersection(const ZYNListValZYNIEscObserver_var& iFirst,
                           const ZYNListValZYNIEscObserver_var& iSecond,
                           ZYNListValZYNIEscObserver_var& ioResult);
  /// Sorts in place, a before b when iCompare(&a, &b) < 0; unstable,
  /// O(n log n), no reference traffic. Under the platform's sort check the
  /// list is sorted by qsort and compared with this sort of a copy; without
  /// memory for the copy the list is left as it was and no agreement is
  /// reported.
  void QuickSort(int (*iCompare)(ZYNIEscObserver_var*, ZYNIEscObserver_var*));

 protected:
  /// Slots of the built-in buffer.
  static const int _SBSize = 1;

  /// An uninitialised malloc block of iCount slots; the list is untouched.
  void GetStorage(int iCount, ZYNIEscObserver_var*& oStorage);
  /// Frees a block from GetStorage and nulls the pointer; null is ignored.
  void FreeStorage(ZYNIEscObserver_var*& ioStorage);
  /// A new[] array of the implementation pointers of the first iCount
  /// elements (left unfilled when iCount is not in 1..Size()); the caller
  /// delete[]s it.
  void GetImplementationList(int iCount, IUnknown**& oList) const;

 private:
  // Reallocates to iNewCapacity slots (above the present size) and returns
  // the former storage, which stays readable until DropStorage.
  ZYNIEscObserver_var* Relocate(int iNewCapacity);
  // Gives back a former storage returned by Relocate.
  void DropStorage(ZYNIEscObserver_var* ipOld);
  // Both forms of RemoveDuplicates; opRemoved may be null.
  int RemoveDuplicatesInto(ZYNListValZYNIEscObserver_var* opRemoved);

  int _Size;
  int _Capacity;
  ZYNIEscObserver_var _SmallBuffer[_SBSize];
  ZYNIEscObserver_var* _Storage;
};
