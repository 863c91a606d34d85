#pragma once
// The common virtual base of the program's long-lived objects (tasks, works,
// resources, controls). It holds nothing; it gives them one shared root.

class CDebugHierarchy {
public:
    virtual ~CDebugHierarchy() = default;
};
