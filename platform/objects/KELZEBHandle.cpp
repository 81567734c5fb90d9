/*
 * Registers the handle class under KELZEBObject; construction only forwards the container.
 */
#include "KELZEBHandle.h"

KELImplementClass(KELZEBHandle, KELZEBObject, "ZEBSystem")

KELZEBHandle::KELZEBHandle(KELZEBContainer* iContainer) : KELZEBObject(iContainer) {}

KELZEBHandle::~KELZEBHandle() = default;
