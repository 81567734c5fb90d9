/*
 * Stores the error's texts, with null taken as empty because std::string cannot be built from
 * null.
 */
#include "KELError.h"

KELError::KELError(const char* iCatalog, const char* iMsgId, int iId)
    : _Catalog(iCatalog ? iCatalog : ""), _MsgId(iMsgId ? iMsgId : ""), _Id(iId) {}

KELError::~KELError() = default;
