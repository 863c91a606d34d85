#include "Platform/Dialog/DialogView.h"

IDialogView* ActiveDialogView()
{
    return nullptr;
}
