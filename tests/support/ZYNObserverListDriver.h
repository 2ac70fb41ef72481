// One driver of observer-list operations for the model test and the fuzz
// target: every operation of the list, with its arguments, applied to three
// lists and to models of them (pool indices in std::vector), and compared
// after each step: elements, size, capacity, null spare slots and the
// reference count of every observer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace zyntest {

// Where the driver's choices come from.
class ObserverListChoices {
 public:
  virtual ~ObserverListChoices() = default;
  // A number in [0, iBelow), iBelow >= 1.
  virtual int Pick(int iBelow) = 0;
  // True once the driver should take no further step.
  virtual bool Done() const = 0;
};

// Numbers from a generator seeded with iSeed, without end.
class SeededChoices : public ObserverListChoices {
 public:
  explicit SeededChoices(unsigned iSeed) : m_Rng(iSeed) {}
  int Pick(int iBelow) override;
  bool Done() const override { return false; }

 private:
  std::mt19937 m_Rng;
};

// The bytes of a fuzz input, one per choice, until they run out (then 0).
class ByteChoices : public ObserverListChoices {
 public:
  ByteChoices(const std::uint8_t* ipData, std::size_t iSize)
      : m_pData(ipData), m_pEnd(ipData + iSize) {}
  int Pick(int iBelow) override;
  bool Done() const override { return m_pData == m_pEnd; }

 private:
  const std::uint8_t* m_pData;
  const std::uint8_t* m_pEnd;
};

// Runs steps until ioChoices is done or iMaxSteps are taken (no limit when
// negative), checking every list against its model
// after each, then empties the lists and checks again. Returns "" when
// everything held, else the first failure, naming the step, the operation
// and the check: "step 12 (InsertAt): list.Size() == 3". The pool of
// observers lives for the call; nothing is left alive after it.
std::string RunObserverListDriver(ObserverListChoices& ioChoices,
                                  int iMaxSteps);

}  // namespace zyntest
