#pragma once
// The engine's word lists as start-up loads them from the files in data/.
struct WordLists;

// Read once, on first use.
const WordLists& EngineWordLists();
