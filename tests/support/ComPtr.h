#pragma once
// An owning pointer for the COM-style objects of the Direct3D layer: released
// when the test leaves its scope, also by a failed assertion.

#include "Lib/app/OwnedCom.h"

template <class T>
class ComPtr : public COwnedCom<T> {
public:
    T* operator->() const { return this->Get(); }
    operator T*() const { return this->Get(); }
};
