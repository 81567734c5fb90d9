// Errors of the platform, thrown by value and caught by reference through the
// try-frame macros; the frame that catches one owns it. An error names its
// message catalog and its message id.
#pragma once

#include <concepts>
#include <string>

class KELError {
 public:
  KELError(const char* iCatalog, const char* iMsgId, int iId = 0);
  virtual ~KELError();

  const char* GetCatalog() const { return _Catalog.c_str(); }
  const char* GetMsgId() const { return _MsgId.c_str(); }
  int GetId() const { return _Id; }
  // Free text added by the thrower (parameters of the message).
  void SetText(const char* iText) { _Text = iText ? iText : ""; }
  const char* GetText() const { return _Text.c_str(); }
  virtual const char* GetErrorClassName() const { return "KELError"; }

 private:
  std::string _Catalog;  // message catalog that holds the text
  std::string _MsgId;    // message key in the catalog
  int _Id;               // numeric id where the catalog numbers its messages
  std::string _Text;
};

// Input error of a topological operator.
class KELTopOpInError : public KELError {
 public:
  KELTopOpInError(const char* iCatalog, const char* iMsgId, int iId = 0)
      : KELError(iCatalog, iMsgId, iId) {}
  const char* GetErrorClassName() const override { return "KELTopOpInError"; }
};

// Internal error of a topological operator.
class KELTopOpIntError : public KELError {
 public:
  KELTopOpIntError(const char* iCatalog, const char* iMsgId, int iId = 0)
      : KELError(iCatalog, iMsgId, iId) {}
  const char* GetErrorClassName() const override { return "KELTopOpIntError"; }
};

// Consumes a caught error: nothing to free with errors thrown by value, but
// handlers say so explicitly.
inline void Flush(KELError*) {}

// Only error values go up through the frames: throwing a pointer would pass
// every KELCatch.
template <class E>
  requires std::derived_from<E, KELError>
const E& KELErrorValue(const E& iError) {
  return iError;
}

// Try frames, as C++ try/catch:
//   KELTry { ... }
//   KELCatch(KELTopOpInError, err) { ...; Flush(err); }
//   KELCatch(KELError, err) { ...; KELRethrow; }
//   KELCatchOthers { ...; KELRethrow; }
//   KELEndTry
// KELCatch gives a pointer to the caught error. An error of a class that no
// KELCatch names passes the frame untouched.
#define KELTry try {
#define KELCatch(ErrorClass, var)      \
  }                                    \
  catch (ErrorClass & var##_caught) {  \
    ErrorClass* var = &var##_caught;   \
    (void)var;
#define KELCatchOthers \
  }                    \
  catch (...) {
#define KELEndTry }
// Inside a handler: throws the caught error on, with its own class.
#define KELRethrow throw
#define KELThrow(error) throw ::KELErrorValue(error)
