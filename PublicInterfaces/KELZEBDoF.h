// The motions still free for what a drag moved: how many translations,
// rotations and screws remain, each with its point, direction and value.
// Whoever receives one from a drag owns it and deletes it.
#pragma once

class KELMathPoint;
class KELMathVector;

// 0 a translation direction, 1 a rotation axis through a point, 2 a screw
// axis through a point with its pitch.
typedef int KELZEBDoFType;

class KELZEBDoF {
 public:
  virtual ~KELZEBDoF() = default;
  KELZEBDoF(const KELZEBDoF&) = delete;
  KELZEBDoF& operator=(const KELZEBDoF&) = delete;
  virtual int GetNbTranslations() = 0;
  virtual int GetNbRotations() = 0;
  virtual int GetNbScrews() = 0;
  virtual int GetNbDoF() = 0;
  // iIndex from 1 to GetNbDoF().
  virtual void GetDoF(int iIndex, KELZEBDoFType& oType, KELMathPoint& oPoint, KELMathVector& oVector,
                      double& oValue) = 0;

 protected:
  KELZEBDoF() = default;
};
