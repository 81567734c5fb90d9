// The object layer's switches, levels and timers, and its system collection.
// Process-wide settings: all off (0) until a host or a test sets them; tests
// set them through KELZEBSysSwitchGuard.
#pragma once

#include <vector>

#include "KELTypes.h"
#include "ListPOfKELZEBSystem.h"
#include "KELZEBObjectType.h"

class KELZEBSystem;
class KELZEBContainer;
class KELZEBInstancePath;
class KELPYLHashTable;
class KELUnicodeString;
class KELZEBPSContainer;
class KELZEBReference;

// Every switch and level the layer answers; one slot each.
enum class KELZEBSwitch {
  Debug,
  StreamDump,
  DebugCellNavigator,
  DebugExtract,
  FullModel,
  LoopCyl,
  Boolean,
  PYLBodyKeeper,
  CurrentGeoStreamVersion,
  CollisionInhibitor,
  FlexibleBRep,
  CCPXYTargetPlane,
  BodyConnexity,
  DevelopmentStage,
  Timer,
  PartialImportExport,
  Exit66,
  CheckUpLevel,      // a level, not a flag
  OLKDetection,      // 0 off, 1 on, 2 strict
  PerfoLevel,
  Count
};

class KELZEBSysUtilities {
 public:
  static int GetSwitch(KELZEBSwitch iSwitch);
  static void SetSwitch(KELZEBSwitch iSwitch, int iValue);

  static bool Is_ZEB_Debug_Activated() { return On(KELZEBSwitch::Debug); }
  static bool Is_ZEB_StreamDump_Activated() { return On(KELZEBSwitch::StreamDump); }
  static bool Is_ZEB_Debug_CellNavigator_Activated() { return On(KELZEBSwitch::DebugCellNavigator); }
  static bool Is_ZEB_Debug_Extract_Activated() { return On(KELZEBSwitch::DebugExtract); }
  static bool Is_PYL_FullModel_Activated() { return On(KELZEBSwitch::FullModel); }
  static bool Is_ZEB_LoopCyl_Activated() { return On(KELZEBSwitch::LoopCyl); }
  static bool Is_PYL_Boolean_Activated() { return On(KELZEBSwitch::Boolean); }
  static bool Is_ZEB_PYLBodyKeeper_Activated() { return On(KELZEBSwitch::PYLBodyKeeper); }
  static bool Is_ZEB_CurrentGeoStreamVersion_Activated() { return On(KELZEBSwitch::CurrentGeoStreamVersion); }
  static bool Is_CollisionInhibitor_Activated() { return On(KELZEBSwitch::CollisionInhibitor); }
  static bool Is_ZEB_FlexibleBRep_Activated() { return On(KELZEBSwitch::FlexibleBRep); }
  static bool Is_ZEB_CCP_XY_Target_Plane_Activated() { return On(KELZEBSwitch::CCPXYTargetPlane); }
  static bool Is_ZEB_Body_Connexity_Activated() { return On(KELZEBSwitch::BodyConnexity); }
  static bool Is_ZEB_KELDevelopmentStage_Activated() { return On(KELZEBSwitch::DevelopmentStage); }
  static bool Is_ZEB_Timer_Activated(int = 0) { return On(KELZEBSwitch::Timer); }
  static bool Is_3DSk_PartialImportExport_Activated() { return On(KELZEBSwitch::PartialImportExport); }
  static bool IsExit66Activated() { return On(KELZEBSwitch::Exit66); }
  static int Get_ZEB_CheckUp_Level() { return GetSwitch(KELZEBSwitch::CheckUpLevel); }
  static int GetCheckupLevel() { return GetSwitch(KELZEBSwitch::CheckUpLevel); }
  static int ZEB_OLK_Detection() { return GetSwitch(KELZEBSwitch::OLKDetection); }
  static int Get_ZEB_Perfo_Level() { return GetSwitch(KELZEBSwitch::PerfoLevel); }

  // A failure code for a failed HRESULT: the code itself, E_FAIL for S_FALSE.
  static HRESULT Failure(HRESULT iCode);

  // Named CPU timers; printed to the trace stream only under the timer switch.
  static void Reset_ZEB_Timer(const char* iName, int iLevel = 0);
  static void Print_ZEB_Timer(const char* iName, int iLevel = 0, int iMode = 0, const char* iText = nullptr);

  // A new path of the same container through the same instances (the
  // caller's reference); E_POINTER and null for a null path, E_FAIL and
  // null when it cannot be made.
  static HRESULT CloneInstancePath(const KELZEBInstancePath* iPath, KELZEBInstancePath*& oClone);

  // Appends every system of the type under the system (the system itself
  // included when it is of the type), each once: the table, when given,
  // holds those already collected. Under a component lie its systems, under
  // a reference the instances placed in it and their references.
  static void GetAllZEBSystems(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems,
                               KELZEBObjectType iType, KELPYLHashTable* ioTable);
  // Every system of every data container below the path's last instance:
  // its reference's and, with iRecursive, those of the references of the
  // instances placed in it, on down. Each comes with the instance path that
  // reaches it (one reference each, for the caller to release), appended.
  // E_FAIL for a null path or one without a last instance.
  static HRESULT FindAllZEBGeoRepInstancePath(KELZEBInstancePath* iPath, KELListPtrKELZEBSystem& oSystems,
                                              std::vector<KELZEBInstancePath*>& oPaths, bool iRecursive);

  // The first reference the product-structure container lists under that
  // name; null for a null container, an empty name or none. The mode is
  // the callers' (they pass 1) and selects nothing here.
  static KELZEBReference* GetZEBReferenceFromName(KELZEBPSContainer* iPSContainer, const KELUnicodeString& iName,
                                                  int iMode);

 private:
  static bool On(KELZEBSwitch iSwitch) { return GetSwitch(iSwitch) != 0; }
};

// Sets one switch for its lifetime and restores the previous value.
class KELZEBSysSwitchGuard {
 public:
  KELZEBSysSwitchGuard(KELZEBSwitch iSwitch, int iValue);
  ~KELZEBSysSwitchGuard();
  KELZEBSysSwitchGuard(const KELZEBSysSwitchGuard&) = delete;
  KELZEBSysSwitchGuard& operator=(const KELZEBSysSwitchGuard&) = delete;

 private:
  KELZEBSwitch _Switch;
  int _Previous;
};
