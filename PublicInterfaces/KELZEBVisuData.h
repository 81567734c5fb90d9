// Display settings of a texture reference: 17 single-precision values whose
// meaning belongs to the host. Value holder owned by its texture reference.
#pragma once

#include "KELTypes.h"

class KELZEBSysStream;

inline constexpr int KELZEBVisuDataCount = 17;

class KELZEBVisuData {
 public:
  // All values 0.
  KELZEBVisuData();
  virtual ~KELZEBVisuData();
  KELZEBVisuData(const KELZEBVisuData&) = default;
  KELZEBVisuData& operator=(const KELZEBVisuData&) = default;

  // 0-based; an index out of range raises the soft assertion (0, nothing set).
  float GetValue(int iIndex) const;
  void SetValue(int iIndex, float iValue);
  // Every value equal (exact floating equality); false with the soft
  // assertion for null.
  bool IsEqualTo(const KELZEBVisuData* iOther) const;

  // The values as floats; streams before version 6 have no seventh value.
  HRESULT Stream(KELZEBSysStream* iStream);
  HRESULT Unstream(KELZEBSysStream* iStream);

 private:
  float _Values[KELZEBVisuDataCount];
};
