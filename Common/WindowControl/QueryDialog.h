#pragma once
// The query dialog: a yes / no question in a two-frame box with two skinned
// buttons and optionally a do-not-ask-again check box. It writes the answer
// (1 yes, 0 no) and whether it came from a click, and closes itself.

#include <string>

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/PolyWindow.h"

class CTaskInfo;

// Options.
constexpr DWORD QUERY_CANCEL_ANSWERS_NO = 0x1;  // the cancel input or a right click
constexpr DWORD QUERY_FOCUS_YES = 0x10;         // with the auto-select setting, when the click byte held 0
constexpr DWORD QUERY_FOCUS_NO = 0x20;
constexpr DWORD QUERY_SILENT = 0x100;  // no opening sound

// "はい" and "いいえ".
extern const char QueryYesCaption[];
extern const char QueryNoCaption[];

struct QueryDialogParams {
    const PolyWindowSkin* bodySkins;    // two frames
    const PolyWindowSkin* buttonSkins;  // two frames
    CTextField* questionField;          // the caller's, used with a glyph page size of 0
    CTextField* yesField;
    CTextField* noField;
    UINT glyphPageSize;  // not 0: the dialog makes its own fields on one page of this edge
    LONG x;
    LONG y;
    UINT alignment;  // of the dialog on the screen centre: 0 left edge, 1 centre, 2 right edge
    LPCSTR question;
    LPCSTR yesCaption;  // null: "はい"
    LPCSTR noCaption;   // null: "いいえ"
    DWORD mvPrio;
    DWORD drPrio;
    WORD rootId;
    DWORD* answer;     // required
    BYTE* clickByte;   // 1 when the answer came from a click, 0 from decide or cancel; or null
    DWORD options;
    DWORD* checkValue;  // toggled by the check box; null for none
    DialogCheckPicture checkPicture;
};

// Run by the start-up job: the shared pictures, then the body and button skins.
HRESULT InitQueryDialogSkin();
// The skins and the check picture; the other fields are the caller's.
HRESULT InitQueryDialogParams(QueryDialogParams* params);
HRESULT CreateQueryDialog(CTaskInfo** slot, CTaskInfo* parent, const QueryDialogParams* params);
// Types 0 to 14, 16 and 17.
bool IsKnownConfirmationType(UINT type);

// What the wrappers keep of a question for their dialog.
class CQueryRequest {
public:
    // Copies the texts: a null question is empty, null captions are "はい" and "いいえ".
    HRESULT Init(DWORD* answer, BYTE* clickByte, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption,
                 DWORD options, UINT confirmationType);
    // Centred on the screen, root item 120, move priority 10; the box (the
    // request's own value, cleared) only for the types 0 to 14.
    HRESULT MakeParams(QueryDialogParams* params);
    // After the dialog: a ticked box switches the confirmation off.
    void Suppress() const;

private:
    std::string m_question;
    std::string m_yes;
    std::string m_no;
    DWORD* m_answer = nullptr;
    BYTE* m_clickByte = nullptr;
    DWORD m_options = 0;
    UINT m_type = 17;
    DWORD m_checkValue = 0;
};

DWORD QueryDialogItemProc(GsUIF::CItem* item, UINT event, void* parameter, void* userData);

class CTWork_QueryDialog : public CDialogWork {
public:
    static constexpr UINT kYes = 0;
    static constexpr UINT kNo = 1;
    static constexpr UINT kCheck = 2;
    static constexpr UINT kStatusCount = 8;

    struct Button {
        LONG width;
        UINT status;
        GsUIF::CItem* item;
    };
    struct TextFieldSetup {
        CTextField* question;
        CTextField* yes;
        CTextField* no;
        UINT glyphPageSize;
        COLORREF colour;
        UINT opacity;
        COLORREF edgeColour;
        UINT edgeOpacity;
    };

    ~CTWork_QueryDialog() override;

    HRESULT SetBodySkins(const PolyWindowSkin* skins);
    HRESULT SetButtonSkins(const PolyWindowSkin* skins);
    HRESULT SetCheckPicture(const DialogCheckPicture& picture) { return m_check.Set(picture); }
    HRESULT SetTextFields(const TextFieldSetup* setup);
    HRESULT SetButtonStatus(Button* button, UINT status);
    HRESULT Open(CTaskInfo* task, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption, DWORD* answer,
                 BYTE* clickByte, DWORD* checkValue, WORD rootId, DWORD options);

    HRESULT Draw();
    DWORD OnItemEvent(GsUIF::CItem* item, UINT event, void* parameter);

    const Button& GetButton(UINT index) const { return m_buttons[index]; }

private:
    static constexpr DWORD kBodySkinsSet = 0x4;
    static constexpr DWORD kButtonSkinsSet = 0x8;
    static constexpr DWORD kTextFieldsSet = 0x10;
    static constexpr DWORD kReady = kBodySkinsSet | kButtonSkinsSet | kTextFieldsSet;

    HRESULT MeasureTexts(LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption);
    HRESULT CreateItems(WORD rootId);
    void Answer(DWORD answer);
    void OnShown() override;
    void WaitForReader() override;
    HRESULT DrawButton(const Button& button, CTextField* caption, LONG captionWidth);
    void ReleaseOwnTextFields();

    Button m_buttons[3]{};
    DWORD m_flags = 0;
    DWORD m_options = 0;
    LONG m_questionRight = 0;
    LONG m_questionBottom = 0;
    LONG m_yesWidth = 0;
    LONG m_noWidth = 0;
    CTextFieldCharTextureBuffer m_ownPages;
    CTextField m_ownFields[3];
    CTextField* m_question = nullptr;
    CTextField* m_yes = nullptr;
    CTextField* m_no = nullptr;
    DialogTextStyle m_textStyle;
    DWORD* m_checkValue = nullptr;
    CDialogCheckBox m_check;
    CPolyWindow m_bodyFrames[2];
    CPolyWindow m_buttonFrames[2];
    DWORD* m_answer = nullptr;
    BYTE* m_clickByte = nullptr;
    BYTE m_clickAtOpening = 0;
};
