// Record, replay and validation of an operator run, as the replay engine
// does it: the input record before the run, the output record after it;
// then the operator rebuilt from its input by its loader, run again and
// validated against the output. Test helper; owns what it makes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KELMathStreamImpl.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"

// Validates a replayed operator against its output record, as the engine
// does, and expects the model found the same.
template <class Operator>
void ExpectValidatesAgainst(Operator* iReplayed, KELPYLStream& ioOutput) {
  KELPYLOutputCapture status(KELPYLOutput::GetStatus());
  KELPYLIsUnderYKT::SetUnderYKT(true);
  const int valid = iReplayed->ValidateOutput(ioOutput, KELPYLOutput::GetOut(), 0);
  KELPYLIsUnderYKT::SetUnderYKT(false);
  EXPECT_EQ(valid, 1);
  EXPECT_NE(status.Text().find("   ZEBMapping : OK"), std::string::npos);
}

template <class Operator, class Loader>
void ExpectReplayValidates(Operator* iOperator, Loader iLoader, short iVersion) {
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  iOperator->WriteInput(input);
  ASSERT_EQ(iOperator->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  iOperator->WriteOutput(output);
  ASSERT_FALSE(input.IsFailed());
  ASSERT_FALSE(output.IsFailed());
  KELPYLStream inputRead(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
  KELPYLOutputCapture trace;
  std::unique_ptr<Operator> replayed(iLoader(inputRead, 0, iVersion));
  EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELPYLStream outputRead(output.GetImpl()->GetData(), output.GetImpl()->GetLength());
  // The engine tells the validation which record version it replays.
  outputRead.GetImpl()->SetReplayRecordVersion(iVersion);
  ExpectValidatesAgainst(replayed.get(), outputRead);
}
