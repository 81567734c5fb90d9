// Shared helpers of the stream tests: a model of two bodies, writing a
// container to bytes and reading bytes into a new container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KELTypes.h"
#include "KELZEBGeoContainer.h"

class KELBody;
struct KELZEBStreamStatistics;

namespace KELStreamTest {
// The bytes of a container written at the current version.
std::vector<unsigned char> Write(KELZEBGeoContainer* iContainer, unsigned char iNoApplicationData = 0,
                                 KELZEBStreamStatistics* ioStatistics = nullptr);
// Reads the bytes into the container; the read's result and the stream's
// failure must agree.
HRESULT Read(KELZEBGeoContainer* iContainer, const std::vector<unsigned char>& iBytes);
// A container on no factory: the target of a read. The caller releases it.
KELZEBGeoContainer* NewTarget();
// A container holding a unit box and a cylinder flank as model bodies.
KELZEBGeoContainer* NewModel();
// What a body is, cell by cell: each atom's modeller type, tag and, for a
// vertex, its point; then the modeller body's tag.
std::string Describe(KELZEBGeoContainer* iContainer);
std::vector<unsigned char> ReadFile(const std::string& iPath);
}  // namespace KELStreamTest
