// Errors of the platform, thrown by value and caught by reference through the
// try-frame macros. An error names its message catalog and its message id.
#pragma once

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

// Try frames:
//   KELTry { ... }
//   KELCatch(KELError, err) { ...; KELRethrow; }
//   KELEndTry
// Errors of other classes pass through every frame untouched.
#define KELTry try
#define KELCatch(ErrorClass, var) \
  catch (ErrorClass & var##_caught) { \
    ErrorClass* var = &var##_caught;  \
    (void)var;
#define KELCatchOthers \
  }                    \
  catch (...) {
#define KELEndTry }
#define KELRethrow throw
#define KELThrow(error) throw error
