/*
 * Defines the creator interface's id and passes it, with the base class and component name, to
 * KELImplementInterface.
 */
#include "KELICreateInstance.h"

const KELIID IID_KELICreateInstance = {
    0xA2E9777F, 0xD040, 0x4ED8, {0xAD, 0xFC, 0xD6, 0xA9, 0xB8, 0x56, 0x15, 0x0A}};

namespace {
constexpr const char* KELCreateInstanceComponent = "System";
}  // namespace

KELImplementInterface(KELICreateInstance, KELBaseUnknown, KELCreateInstanceComponent,
                      IID_KELICreateInstance)
