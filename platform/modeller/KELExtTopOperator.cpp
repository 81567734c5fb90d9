#include "KELExtTopOperator.h"

KELExtTopOperator::KELExtTopOperator()
    : _Factory(nullptr), _Result(nullptr), _TopOperator(nullptr), _NoInputObjects(false), _Flags(0) {}

KELExtTopOperator::~KELExtTopOperator() = default;

void KELExtTopOperator::SetTopData(const KELTopData* iTopData) { _TopData = iTopData ? *iTopData : KELTopData(); }
