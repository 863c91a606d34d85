#pragma once
// What the rule engine hands to the animation control: one record per
// resolved step of an action, read by field name.

#include "Platform/Win32Types.h"

enum FlowActionKind : BYTE {
    FLOW_ACTION_END = 0,      // the battle is decided or the turn limit reached
    FLOW_ACTION_FAILED = 1,   // the actor's action ends without effect (closes its group)
    FLOW_ACTION_START = 2,    // an actor starts (opens a group)
    FLOW_ACTION_RESOLVED = 3, // the action with its targets (closes its group)
    FLOW_ACTION_DEFENDS = 4,  // the guard defends
};

// Marks of a target entry.
constexpr DWORD FLOW_MARK_SIDE_A = 0x1;
constexpr DWORD FLOW_MARK_DEFENDED = 0x2;
constexpr DWORD FLOW_MARK_AMOUNT = 0x4;
constexpr DWORD FLOW_MARK_BLOCKED = 0x8;
constexpr DWORD FLOW_MARK_UNREDUCED = 0x10;
constexpr DWORD FLOW_MARK_REVERSED = 0x40;
constexpr DWORD FLOW_MARK_CANCELLED = 0x80;

// The vanish entry's first word: 32, 33 for a character on side A.
constexpr DWORD FLOW_VANISH_MARK = 32;

constexpr int FLOW_ACTION_TARGETS = 8;
constexpr int FLOW_ACTION_CAPACITY = 13;

struct FlowTargetEntry {
    DWORD marks = 0;
    int role = 0;
    // Damage; a heal is negative.
    int amount = 0;
    int counter = 0;
    // Negative.
    int reverse = 0;
    int share = 0;
};

struct FlowAction {
    BYTE kind = FLOW_ACTION_END;
    // 1 side A, the side that acts in the current turn.
    BYTE actorSide = 0;
    BYTE actorRole = 0;
    BYTE guard = 0;
    BYTE targetCount = 0;
    FlowTargetEntry targets[FLOW_ACTION_TARGETS];
    FlowTargetEntry vanish;
    // What the actor paid for its skill's hit-point cost.
    int paidHP = 0;
};
