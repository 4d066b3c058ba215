#pragma once
// What the step sequencer reads from the engine's answers: the memory sections in their
// result-list order, the lists of "All" operations joined by "@@@", and the retry rule.
#include <string>
#include <vector>

namespace orvik::frontend {

// Memory sections in result-list order (also the index of their section state and label).
enum Section : int { kSectionProgram = 0, kSectionPk26 = 1, kSectionCharacter = 2, kSectionTest = 3 };
constexpr int kSectionCount = 4;

// "Program", "PK26", "Character", "Test".
const char* SectionName(int section);
// The section of a section-list text ("Program", ...); -1 for "All", "Manual" or another text.
int SectionOfText(const std::string& text);

// The entries of a result or MISR list joined by "@@@" (an empty text gives no entry).
std::vector<std::string> SplitResultList(const std::string& list);

// A result entry of a section that the engine did not execute.
constexpr const char kNotExecuted[] = "76";
// Sections of an "All" operation in the order they are reported: Program, Test (only with
// include Test), PK26, Character.
std::vector<int> AllSectionsOrder(bool includeTest);

// Attempts of a step or cycle: 0 and 1 both give one attempt.
int AttemptCount(int attempts);

}  // namespace orvik::frontend
