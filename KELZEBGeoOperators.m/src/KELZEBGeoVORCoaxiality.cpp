/*
 * Defines the destructor out of line, with the default behaviour.
 */
#include "KELZEBGeoVORCoaxiality.h"

KELZEBGeoVORCoaxiality::~KELZEBGeoVORCoaxiality() = default;
