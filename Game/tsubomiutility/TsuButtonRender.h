#pragma once
// A screen quad that is a button: its state word picks the source rectangle
// from a table the caller owns, one row per state.

#include "Game/tsubomiutility/TsuSquareRender.h"

template <class State>
class CTsuButtonRender : public CTsuTLSquareRender {
public:
    HRESULT RenderTransformed() override
    {
        if (table && state >= 0 && state < rows)
            SetSrcRect(table[state]);
        return CTsuTLSquareRender::RenderTransformed();
    }
    void SetTable(const RECT* rowsOfStates, const int count)
    {
        table = rowsOfStates;
        rows = count;
    }

    State state = 0;
    const RECT* table = nullptr;
    int rows = 0;
};
