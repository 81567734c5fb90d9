// What the journal's history queries follow: a bit set passed to
// KELPYLJournalList::FindFirsts and FindLasts. Plain values, owned by no one.
#pragma once

// Modifications (23), merges (25) and deletions (26) are always followed.
// Callers pass the values as integers (0, 1, 5 or a bool flag).
enum KELPYLJournalRequest : int {
  // Only what the objects became (or came from).
  KELPYLJournalModifications = 0,
  // Also through creations (21): a generated object descends from the
  // objects it was made from, which live on beside it.
  KELPYLJournalThroughCreations = 1,
  // Only through objects of the asked object's dimension.
  KELPYLJournalSameDimension = 4,
  KELPYLJournalCreationsSameDimension = KELPYLJournalThroughCreations | KELPYLJournalSameDimension,
};

// Every bit a request may hold.
inline constexpr int KELPYLJournalRequestMask = KELPYLJournalThroughCreations | KELPYLJournalSameDimension;
