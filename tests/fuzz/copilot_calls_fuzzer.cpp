// Decodes arbitrary bytes into a sequence of host calls on the snapping
// assistant over a small fixed model (a box, a solid cylinder and a plate
// with a hole in one container). The assistant reads no outside bytes: this
// drives its call surface. After every run: no magnet is reported twice
// across the three lists, every magnet modified or removed was added before
// and not removed since, and a removed magnet never comes back.
//
// Encoding: one opcode byte, then its arguments. A coordinate is a
// little-endian int16 divided by 16 (0x7FFF is +infinity, 0x8000 NaN); a
// cell is a byte taken modulo the model's atom count, 0xFF for null; a flag
// byte of 0 stands for a null argument and is followed by nothing. Any
// unknown opcode, or the end of the bytes, ends the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "../support/KELModellerFixtures.cpp"
#include "KELBody.h"
#include "KELEnvGuard.h"
#include "KELMathDebug.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELListValKELMathPoint.h"
#include "KELMathAxis.h"
#include "KELPYLOutput.h"
#include "KELPYLTransaction.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr int KELFuzzNullCell = 0xFF;
// Finite coordinates step by 1/16 and run from -2047.9375 (raw 0x8001) to 2047.875 (raw 0x7FFE),
// since the two raw values at the ends stand for NaN and infinity.
constexpr double KELFuzzCoordinateScale = 16.0;

// The interrupt function's state: it answers non-zero from poll
// _AnswerFrom (1 for the first) of the armed run on; 0 never.
struct KELFuzzInterrupt {
  // Polls since the last arming. A run that arms nothing goes on counting from here.
  int _Polls = 0;
  int _AnswerFrom = 0;
  int _Pending = 0;  // set by opcode 1C, armed at the next run
};
// Global because the poll function is a plain function pointer that receives two ints and no state
// of ours.
KELFuzzInterrupt gInterrupt;

// With _AnswerFrom at 3, the first two polls answer 0 and the third and all later ones answer 1,
// in later runs as well, until a new arming sets _Polls back to 0.
unsigned char KELFuzzPoll(int, int) {
  ++gInterrupt._Polls;
  return gInterrupt._AnswerFrom > 0 && gInterrupt._Polls >= gInterrupt._AnswerFrom ? 1 : 0;
}

// A forward-only cursor over the input, which it borrows. A false answer means the bytes ran out;
// a point may by then be half consumed, which does no harm because Step passes the false on and
// the input ends there.
class KELFuzzReader {
 public:
  KELFuzzReader(const uint8_t* iData, size_t iSize) : _Data(iData), _Size(iSize) {}
  bool Byte(int& oValue) {
    if (_At >= _Size) return false;
    oValue = _Data[_At++];
    return true;
  }
  bool Coordinate(double& oValue) {
    if (_At + 2 > _Size) return false;
    // Low byte first: A0 00 gives 160 / 16 = 10.0, the far side of the box, and F0 FF gives -16 /
    // 16 = -1.0.
    const uint16_t raw = static_cast<uint16_t>(_Data[_At] | (_Data[_At + 1] << 8));
    _At += 2;
    // The special values are tested on the unsigned raw value, before the signed cast would turn
    // them into 2047.9375 and -2048.
    if (raw == 0x7FFF)
      oValue = std::numeric_limits<double>::infinity();
    else if (raw == 0x8000)
      oValue = std::numeric_limits<double>::quiet_NaN();
    else
      oValue = static_cast<int16_t>(raw) / KELFuzzCoordinateScale;
    return true;
  }
  bool Point(KELMathPoint& oPoint) {
    double x = 0, y = 0, z = 0;
    if (!Coordinate(x) || !Coordinate(y) || !Coordinate(z)) return false;
    // Written only once all three coordinates are in, so a short read leaves the caller's point as
    // it was.
    oPoint = KELMathPoint(x, y, z);
    return true;
  }
  bool Vector(KELMathVector& oVector) {
    double x = 0, y = 0, z = 0;
    if (!Coordinate(x) || !Coordinate(y) || !Coordinate(z)) return false;
    oVector = KELMathVector(x, y, z);
    return true;
  }

 private:
  const uint8_t* _Data;
  size_t _Size;
  size_t _At = 0;
};

// Holds the fixed model, the current assistant over it and the record of the magnets reported so
// far. Step decodes and makes one call; Run is where the assistant's answers are checked against
// that record.
class KELFuzzSession {
 public:
  KELFuzzSession() {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    if (!_Container) std::abort();
    KELGeoFactory* factory = _Container->GetGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    KELBody* box = factory->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 10.0);
    box->Completed();
    // The order of the bodies, and of the atoms within each, fixes what a cell byte means;
    // changing it gives existing inputs another meaning.
    for (KELBody* body : {box, KELFixtures::MakeSolidCylinder(factory), KELFixtures::MakePlateWithHole(factory)}) {
      KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
      if (!model) std::abort();
      _Bodies.Append(model);
      // The type filter lets through geometry atoms only, which is what makes the static_cast
      // below valid.
      for (KELZEBAtom* a = model->GetNextAtom(nullptr, ZEBGeometryType); a; a = model->GetNextAtom(a, ZEBGeometryType))
        _Atoms.push_back(static_cast<KELZEBGeometry*>(a));
    }
    Recreate();
  }
  ~KELFuzzSession() {
    // The assistant goes first, then the magnets it left to us, then the configuration and the
    // container it was created over.
    _Copilot.reset();
    ReleaseOwned();
    _Configuration->Release();
    _Container->Release();
  }

  // Under external management every reported magnet is the host's, one
  // reference each, once the assistant is gone.
  void ReleaseOwned() {
    // _Owned is a set, so a magnet reported by several runs is still released just once.
    for (KELZEBGeoCopilot2Magnet* m : _Owned) m->Release();
    _Owned.clear();
    // The next assistant has not been put under external management, so its magnets must not be
    // collected until opcode 19 comes again.
    _External = false;
  }

  void Recreate() {
    _Copilot.reset();
    ReleaseOwned();
    _Copilot.reset(KELZEBGeoCopilot2::Create(_Container, &_TopData));
    if (!_Copilot) std::abort();
    // The record is kept by address, and a new assistant's magnet may get the address of a freed
    // one; without clearing, it could be taken for a removed magnet coming back.
    _Alive.clear();
    _Removed.clear();
  }

  // A new assistant with a script recorder writing into a scratch
  // directory of this process, emptied first so that a sweep leaves at most
  // one script behind.
  void RecreateRecorded() {
    // The old assistant has to be gone before the directory its script may lie in is emptied.
    _Copilot.reset();
    // Made once per process: mkdtemp fills in the pattern in place, and a failure gives an empty
    // string, which makes this opcode an ordinary Recreate.
    static const std::string directory = [] {
      char pattern[] = "/tmp/kel_fuzz_copilot_script_XXXXXX";
      return std::string(mkdtemp(pattern) ? pattern : "");
    }();
    if (directory.empty()) return Recreate();
    // The error_code forms report failures without throwing, so a file that cannot be removed does
    // not stop the input.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
      std::filesystem::remove(entry.path(), ignored);
    {
      // Both guards must hold while the switches are read and the assistant is created; they end
      // with this block.
      KELEnvGuard env("ZEB_COPILOT_SCRIPT", directory.c_str());
      KELPYLDebugAvailableGuard debug(true);
      KELZEBGeoCopilot2Ext::ReadDebugSwitches();
      Recreate();
    }
    // Read again now that the guards have restored the settings, so that assistants made later by
    // opcode 1D are not recorded too.
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
  }

  bool Cell(KELFuzzReader& ioIn, KELZEBGeometry*& oCell) {
    int b = 0;
    if (!ioIn.Byte(b)) return false;
    // With 20 atoms, byte 45 picks index 5. 0xFF is tested first, or it would fall on an atom as
    // well.
    oCell = b == KELFuzzNullCell ? nullptr : _Atoms[static_cast<size_t>(b) % _Atoms.size()];
    return true;
  }
  // The list may hold nulls and the same cell several times; both are passed on to the assistant
  // as they are.
  bool Cells(KELFuzzReader& ioIn, int iCount, KELListPtrKELZEBGeometry& oCells) {
    for (int i = 0; i < iCount; ++i) {
      KELZEBGeometry* cell = nullptr;
      if (!Cell(ioIn, cell)) return false;
      oCells.Append(cell);
    }
    return true;
  }
  // The model holds no mesh: every mesh index stands for an absent one.
  static bool Meshes(KELFuzzReader& ioIn, int iCount, KELListPtrKELZEBGeoMesh& oMeshes) {
    for (int i = 0; i < iCount; ++i) {
      int b = 0;
      // The index byte is consumed though its value is unused, so a mesh list takes as many bytes
      // as a cell list of the same count.
      if (!ioIn.Byte(b)) return false;
      oMeshes.Append(nullptr);
    }
    return true;
  }

  // Decodes one opcode and makes its call. Arguments are read in full before the call, so a
  // truncated input never makes a call with half of them. False ends the input.
  bool Step(KELFuzzReader& ioIn) {
    int op = 0;
    if (!ioIn.Byte(op)) return false;
    // Fetched anew at each step, because opcodes 1D and 1E replace the assistant.
    KELZEBGeoCopilot2* c = _Copilot.get();
    switch (op) {
      case 0x01:
      case 0x02: {
        int flag = 0;
        KELMathPoint p;
        if (!ioIn.Byte(flag) || (flag && !ioIn.Point(p))) return false;
        if (op == 0x01) c->SetPreviousPoint(flag ? &p : nullptr);
        if (op == 0x02) c->SetRefPoint(flag ? &p : nullptr);
        return true;
      }
      case 0x03: {
        int flag = 0;
        KELMathPoint o;
        KELMathVector u, v;
        if (!ioIn.Byte(flag) || (flag && (!ioIn.Point(o) || !ioIn.Vector(u) || !ioIn.Vector(v)))) return false;
        KELMathPlane plane;
        if (flag) plane.Set(o, u, v);
        c->SetRestrictingPlane(flag ? &plane : nullptr);
        return true;
      }
      case 0x04: {
        double d = 0;
        if (!ioIn.Coordinate(d)) return false;
        // Negative, infinite and NaN distances are passed on unfiltered.
        c->SetRestrictingDistance(d);
        return true;
      }
      case 0x05: return Domain(ioIn);
      case 0x06: {
        int flag = 0;
        KELMathVector v;
        if (!ioIn.Byte(flag) || (flag && !ioIn.Vector(v))) return false;
        KELMathDirection d(v);
        c->SetExtrudeDirection(flag ? &d : nullptr);
        return true;
      }
      case 0x07: {
        int count = 0;
        KELListValKELMathPoint points;
        if (!ioIn.Byte(count)) return false;
        for (int i = 0; i < count; ++i) {
          KELMathPoint p;
          if (!ioIn.Point(p)) return false;
          points.Append(p);
        }
        KELListPtrKELZEBGeometry cells;
        // The cells have a count of their own, so the two lists may differ in length.
        if (!ioIn.Byte(count) || !Cells(ioIn, count, cells)) return false;
        c->SetArcExtremities(points, cells);
        return true;
      }
      case 0x08: {
        int on = 0;
        if (!ioIn.Byte(on)) return false;
        c->SetRectangleMode(static_cast<unsigned char>(on));
        return true;
      }
      case 0x09:
      case 0x0A: return Directions(ioIn, op);
      case 0x0B: return Planes(ioIn);
      case 0x0C:
      case 0x0D:
      case 0x0E:
      case 0x0F: return Directions2D(ioIn, op);
      case 0x10: {
        KELZEBGeometry* face = nullptr;
        if (!Cell(ioIn, face)) return false;
        c->SetComputeUVMagnetsOnFace(face);
        return true;
      }
      case 0x11: {
        int type = 0, count = 0;
        if (!ioIn.Byte(type) || !ioIn.Byte(count)) return false;
        // The byte is not checked against the enumeration, so values that name no snap type reach
        // the assistant too.
        const auto snap = static_cast<KELZEBSnapType>(type);
        if (snap == KELZEBSnapType_GeoMeshPoint) {
          KELListPtrKELZEBGeoMesh meshes;
          if (!Meshes(ioIn, count, meshes)) return false;
          c->AddMagnetGeometricCandidates(snap, meshes);
          return true;
        }
        KELListPtrKELZEBGeometry cells;
        if (!Cells(ioIn, count, cells)) return false;
        c->AddMagnetGeometricCandidates(snap, cells);
        return true;
      }
      case 0x12: {
        int type = 0, count = 0;
        if (!ioIn.Byte(type) || !ioIn.Byte(count)) return false;
        const auto snap = static_cast<KELZEBSnapType>(type);
        // A count of zero picks the overload without a list, so this opcode never passes an empty
        // list.
        if (count == 0) {
          c->RemoveMagnetGeometricCandidates(snap);
        } else if (snap == KELZEBSnapType_GeoMeshPoint) {
          KELListPtrKELZEBGeoMesh meshes;
          if (!Meshes(ioIn, count, meshes)) return false;
          c->RemoveMagnetGeometricCandidates(snap, meshes);
        } else {
          KELListPtrKELZEBGeometry cells;
          if (!Cells(ioIn, count, cells)) return false;
          c->RemoveMagnetGeometricCandidates(snap, cells);
        }
        return true;
      }
      case 0x13:
      case 0x14: {
        int count = 0;
        KELListPtrKELZEBGeometry cells;
        if (!ioIn.Byte(count) || !Cells(ioIn, count, cells)) return false;
        if (op == 0x13) c->AddAlignmentEdges(cells);
        if (op == 0x14) c->RemoveAlignmentEdges(cells);
        return true;
      }
      case 0x15: {
        int maxCount = 0, maxScanned = 0, wanted = 0;
        if (!ioIn.Byte(maxCount) || !ioIn.Byte(maxScanned) || !ioIn.Byte(wanted)) return false;
        KELListPtrKELZEBGeometry v, e, f, middles, centres, circles;
        // The signed casts let the limits go negative: byte FF is -1. The low three bits of wanted
        // choose the optional lists, so 5 asks for middles and circles and passes null for
        // centres. The results are dropped; only the call is exercised.
        c->ComputeCandidateCells(_Bodies, static_cast<int8_t>(maxCount), static_cast<int8_t>(maxScanned), v, e, f,
                                 wanted & 1 ? &middles : nullptr, wanted & 2 ? &centres : nullptr,
                                 wanted & 4 ? &circles : nullptr);
        return true;
      }
      case 0x16: return Run();
      // The record of magnets is kept over a Reset, so later runs are still checked against what
      // was reported before it.
      case 0x17: c->Reset(); return true;
      case 0x18: {
        int mode = 0;
        if (!ioIn.Byte(mode)) return false;
        c->SetMagnetComputationMode(mode);
        return true;
      }
      case 0x19:
        c->SetExternalMagnetManagement();
        // Runs from here on add the magnets they report to _Owned; those of earlier runs join only
        // if a later list names them.
        _External = true;
        return true;
      case 0x1A: c->SetNoScreenLengthOptimization(); return true;
      case 0x1B: {
        int on = 0;
        if (!ioIn.Byte(on)) return false;
        c->SetIntersectionPostInterrupt(static_cast<unsigned char>(on));
        return true;
      }
      // A byte of 0 arms nothing, and an interrupt armed before stays in force.
      case 0x1C: return ioIn.Byte(gInterrupt._Pending);
      case 0x1D: Recreate(); return true;
      case 0x1E: RecreateRecorded(); return true;
      default: return false;
    }
  }

 private:
  // Form 0 passes a null domain, 1 the eight corners of a box, 2 a free list of up to 255 points,
  // and any other value an empty list.
  bool Domain(KELFuzzReader& ioIn) {
    int form = 0;
    if (!ioIn.Byte(form)) return false;
    KELListValKELMathPoint corners;
    if (form == 1) {
      KELMathPoint lo, hi;
      if (!ioIn.Point(lo) || !ioIn.Point(hi)) return false;
      // The host's order: the near face (z high) first, each far corner
      // under its near one.
      for (double z : {hi.GetZ(), lo.GetZ()}) {
        // For lo (0,0,0) and hi (10,10,10) this gives (0,10), (10,10), (10,0), (0,0) at z 10, then
        // the same four at z 0. The two points are not sorted, so swapped ones give an inverted
        // box.
        corners.Append(KELMathPoint(lo.GetX(), hi.GetY(), z));
        corners.Append(KELMathPoint(hi.GetX(), hi.GetY(), z));
        corners.Append(KELMathPoint(hi.GetX(), lo.GetY(), z));
        corners.Append(KELMathPoint(lo.GetX(), lo.GetY(), z));
      }
    } else if (form == 2) {
      int count = 0;
      if (!ioIn.Byte(count)) return false;
      for (int i = 0; i < count; ++i) {
        KELMathPoint p;
        if (!ioIn.Point(p)) return false;
        corners.Append(p);
      }
    }
    int eyeFlag = 0, targetFlag = 0;
    KELMathPoint eye, target;
    if (!ioIn.Byte(eyeFlag) || (eyeFlag && !ioIn.Point(eye))) return false;
    if (!ioIn.Byte(targetFlag) || (targetFlag && !ioIn.Point(target))) return false;
    _Copilot->SetDomain(form == 0 ? nullptr : &corners, eyeFlag ? &eye : nullptr, targetFlag ? &target : nullptr);
    return true;
  }

  bool Directions(KELFuzzReader& ioIn, int iOp) {
    int count = 0;
    if (!ioIn.Byte(count)) return false;
    // Sized once up front: the list keeps pointers to the elements, and a vector that grew would
    // move them.
    std::vector<KELMathDirection> values(static_cast<size_t>(count));
    KELListPtrKELMathDirection list;
    for (int i = 0; i < count; ++i) {
      int flag = 0;
      KELMathVector v;
      if (!ioIn.Byte(flag) || (flag && !ioIn.Vector(v))) return false;
      values[static_cast<size_t>(i)] = KELMathDirection(v);
      // A null takes its place in the list, so the entries after it keep their positions.
      list.Append(flag ? &values[static_cast<size_t>(i)] : nullptr);
    }
    if (iOp == 0x09) _Copilot->SetReferenceDirections(list);
    if (iOp == 0x0A) _Copilot->SetAlignmentDirections(list);
    return true;
  }

  // The four 2D setters share one encoding, two coordinates per direction; the opcode only picks
  // the setter.
  bool Directions2D(KELFuzzReader& ioIn, int iOp) {
    int count = 0;
    if (!ioIn.Byte(count)) return false;
    std::vector<KELMathDirection2D> values(static_cast<size_t>(count));
    KELListPtrKELMathDirection2D list;
    for (int i = 0; i < count; ++i) {
      int flag = 0;
      double x = 0, y = 0;
      if (!ioIn.Byte(flag) || (flag && (!ioIn.Coordinate(x) || !ioIn.Coordinate(y)))) return false;
      values[static_cast<size_t>(i)] = KELMathDirection2D(x, y);
      list.Append(flag ? &values[static_cast<size_t>(i)] : nullptr);
    }
    if (iOp == 0x0C) _Copilot->SetReferenceDirections2D(list);
    if (iOp == 0x0D) _Copilot->SetAlignmentDirections2D(list);
    if (iOp == 0x0E) _Copilot->SetReferenceDirectionsUV(list);
    if (iOp == 0x0F) _Copilot->SetAlignmentDirectionsUV(list);
    return true;
  }

  bool Planes(KELFuzzReader& ioIn) {
    int count = 0;
    if (!ioIn.Byte(count)) return false;
    std::vector<KELMathPlane> values(static_cast<size_t>(count));
    KELListPtrKELMathPlane list;
    for (int i = 0; i < count; ++i) {
      int flag = 0;
      KELMathPoint o;
      KELMathVector u, v;
      if (!ioIn.Byte(flag) || (flag && (!ioIn.Point(o) || !ioIn.Vector(u) || !ioIn.Vector(v)))) return false;
      // An entry with flag 0 keeps its default plane, which is never handed over.
      if (flag) values[static_cast<size_t>(i)].Set(o, u, v);
      list.Append(flag ? &values[static_cast<size_t>(i)] : nullptr);
    }
    _Copilot->SetReferencePlanes(list);
    return true;
  }

  // Arms a pending interrupt, runs the assistant, then checks its three lists against the record
  // of earlier runs before updating that record.
  bool Run() {
    if (gInterrupt._Pending > 0) {
      gInterrupt._AnswerFrom = gInterrupt._Pending;
      gInterrupt._Polls = 0;
      gInterrupt._Pending = 0;
    }
    // An interrupted run must answer 0 like any other.
    if (_Copilot->Run() != 0) std::abort();
    KELListPtrKELZEBGeoCopilot2Magnet toAdd, toRemove, toModify;
    _Copilot->GetMagnetListToAdd(toAdd);
    _Copilot->GetMagnetListToRemove(toRemove);
    _Copilot->GetMagnetListToModify(toModify);
    // One set for all three lists, so a magnet both added and removed in the same run is caught as
    // well as one listed twice. The lists count from 1.
    std::set<const void*> seen;
    for (const KELListPtrKELZEBGeoCopilot2Magnet* list : {&toAdd, &toRemove, &toModify})
      for (int i = 1; i <= list->Size(); ++i)
        if (!seen.insert((*list)[i]).second) std::abort();  // reported twice
    for (int i = 1; i <= toAdd.Size(); ++i) {
      if (_Removed.count(toAdd[i])) std::abort();  // came back
      _Alive.insert(toAdd[i]);
    }
    for (int i = 1; i <= toRemove.Size(); ++i) {
      if (!_Alive.count(toRemove[i])) std::abort();  // never added
      // Moving it from one set to the other makes a second removal, a later change or a return of
      // the same magnet abort.
      _Alive.erase(toRemove[i]);
      _Removed.insert(toRemove[i]);
    }
    for (int i = 1; i <= toModify.Size(); ++i)
      if (!_Alive.count(toModify[i])) std::abort();
    // Removed magnets are collected too: under external management their release is also left to
    // the host.
    if (_External)
      for (const KELListPtrKELZEBGeoCopilot2Magnet* list : {&toAdd, &toRemove, &toModify})
        for (int i = 1; i <= list->Size(); ++i) _Owned.insert((*list)[i]);
    return true;
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELListPtrKELZEBBody _Bodies;
  // Borrowed from the bodies. Cell takes a byte modulo its size, so it must not be empty.
  std::vector<KELZEBGeometry*> _Atoms;
  std::unique_ptr<KELZEBGeoCopilot2> _Copilot;
  std::set<const void*> _Alive;    // reported in ToAdd, not removed since
  std::set<const void*> _Removed;  // reported in ToRemove
  bool _External = false;
  std::set<KELZEBGeoCopilot2Magnet*> _Owned;  // the host's under external management
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  // Clears what an earlier input in the same process armed, so that an input replays alike on its
  // own.
  gInterrupt = KELFuzzInterrupt();
  // The assistant's soft assertions and traces are expected here.
  KELPYLOutputCapture quiet;
  KELPYLOutputCapture quietErr(KELPYLOutput::GetErr());
  KELPYLTransaction transaction(0x4000, &KELFuzzPoll);
  // Declared after the captures and the transaction, so it is destroyed before them and whatever
  // its teardown prints is still captured.
  KELFuzzSession session;
  KELFuzzReader in(iData, iSize);
  // Each step consumes at least its opcode byte, so the loop ends after at most iSize steps.
  while (session.Step(in)) {
  }
  return 0;
}
