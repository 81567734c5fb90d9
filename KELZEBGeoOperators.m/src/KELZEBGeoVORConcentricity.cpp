/*
 * Defines the destructor out of line, with the default behaviour.
 */
#include "KELZEBGeoVORConcentricity.h"

KELZEBGeoVORConcentricity::~KELZEBGeoVORConcentricity() = default;
