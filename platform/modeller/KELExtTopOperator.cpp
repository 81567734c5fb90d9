#include "KELExtTopOperator.h"

#include "KELSoftwareConfiguration.h"

KELExtTopOperator::KELExtTopOperator()
    : _Factory(nullptr), _Result(nullptr), _TopOperator(nullptr), _NoInputObjects(false), _Flags(0) {}

KELExtTopOperator::~KELExtTopOperator() {
  if (KELSoftwareConfiguration* configuration = _TopData.GetSoftwareConfiguration()) configuration->Release();
}

void KELExtTopOperator::SetTopData(const KELTopData* iTopData) {
  KELSoftwareConfiguration* previous = _TopData.GetSoftwareConfiguration();
  _TopData = iTopData ? *iTopData : KELTopData();
  // The operator keeps its configuration alive for as long as it runs on it
  // (a replay loader's configuration has no other holder).
  if (KELSoftwareConfiguration* configuration = _TopData.GetSoftwareConfiguration()) configuration->AddRef();
  if (previous) previous->Release();
}
