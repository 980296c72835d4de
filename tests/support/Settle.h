#pragma once
// Lets deferred deletes and queued events run, the given number of rounds: what a widget
// needs after a command before it is looked at, and before and after it is destroyed.
void Settle(int rounds = 3);
