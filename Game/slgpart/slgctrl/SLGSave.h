#pragma once
// The strategy model in every slot save: its chunks in a fixed order after
// the adventure's blocks, and the reset and rebuild by name when a slot is
// loaded. Places and units are linked only by their names.

#include <vector>

#include "Game/slgpart/slgctrl/SLGSaveChunk.h"

class CSLGEventStack;
class CSLGTutorialList;
struct SSLGEventStackInf;
struct SSLGEventFactor;

// Body sizes of the chunks.
constexpr DWORD SLG_SAVE_CTRL_SIZE = 1752;
constexpr DWORD SLG_SAVE_MAP_SIZE = 328;
constexpr DWORD SLG_SAVE_PLACE_SIZE = 844;
constexpr DWORD SLG_SAVE_CHARA_HEAD_SIZE = 8;
constexpr DWORD SLG_SAVE_CHARA_SIZE = 208;
constexpr DWORD SLG_SAVE_UNIT_HEAD_SIZE = 76;
constexpr DWORD SLG_SAVE_UNIT_SIZE = 612;
constexpr DWORD SLG_SAVE_EVENT_HEAD_SIZE = 4;
constexpr DWORD SLG_SAVE_EVENT_SIZE = 212;
constexpr DWORD SLG_SAVE_FACTOR_SIZE = 72;
constexpr DWORD SLG_SAVE_TUTORIAL_HEAD_SIZE = 4;
// A tutorial entry's three lengths; its texts follow each.
constexpr DWORD SLG_SAVE_TUTORIAL_MIN_SIZE = 12;
// Names of places and units, and factor texts.
constexpr DWORD SLG_SAVE_NAME_FIELD = 64;

HRESULT SGLSave(IRWFile* file);
HRESULT SGLLoad(IRFile* file);

struct CSLGCtrlSave {
    static constexpr DWORD kActiveSceneAt = 42;

    static HRESULT Write(IRWFile* file);
    // The record is applied only once the places and units it names are back.
    static HRESULT Read(IRFile* file, std::vector<BYTE>* record);
    static HRESULT Apply(const std::vector<BYTE>& record);
};

struct CSLGPlaseCtrlSave {
    static HRESULT Write(IRWFile* file);
    static HRESULT Write_Head(IRWFile* file);
    static HRESULT Write_Ctrl(IRWFile* file, int entry);
    static HRESULT Write_Data(IRWFile* file, int entry);
    static HRESULT Read(IRFile* file);
    static HRESULT Read_Ctrl(IRFile* file, int entry, std::vector<BYTE>* map, DWORD* placeCount);
    static HRESULT Read_Data(IRFile* file, DWORD placeCount, std::vector<std::vector<BYTE>>* records);
    static HRESULT SetupPlaseInfo(int entry, const std::vector<BYTE>& map,
                                  const std::vector<std::vector<BYTE>>& places);
};

struct CSLGCharacterSave {
    static HRESULT Write(IRWFile* file);
    static HRESULT WriteCharaData(IRWFile* file, bool enemy);
    static HRESULT Read(IRFile* file);
    static HRESULT ReadCharaData(IRFile* file, bool enemy);
};

struct CSLGUnitSave {
    static HRESULT Write(IRWFile* file);
    static HRESULT WriteUnitData(IRWFile* file, bool enemy);
    static HRESULT Read(IRFile* file);
    static HRESULT ReadUnitData(IRFile* file, bool enemy);
};

// Characters into their units by unit number, then every unit on a place of the open map stationed there.
HRESULT SetupUnitOfLoadData();

struct CSLGEventStackSave {
    // The tags of one list: header, event record, factor record.
    struct Tags {
        const char* head;
        const char* event;
        const char* factor;
    };

    static HRESULT Write(IRWFile* file, const CSLGEventStack& stack);
    static HRESULT Read(IRFile* file, CSLGEventStack& stack);
    static HRESULT WriteFactor(IRWFile* file, const Tags& tags, int count, const SSLGEventStackInf* first);
    static HRESULT ReadFactor(IRFile* file, const Tags& tags, DWORD count, CSLGEventStack& stack);
    static HRESULT WriteFactorParam(IRWFile* file, const Tags& tags, const SSLGEventStackInf& event);
    // A named factor's text is what its field holds, its value at most that text's length.
    static HRESULT ReadFactorParam(IRFile* file, const Tags& tags, int count, SSLGEventFactor* factors);
    // Pushed without the existence checks of registration.
    static HRESULT PushEventStack(DWORD trigger, DWORD condition, const SSLGEventFactor& compare, int count,
                                  const SSLGEventFactor* elements, LPCSTR nameA, LPCSTR nameB, CSLGEventStack& stack);
    static HRESULT EventFactorCpy(SSLGEventFactor* to, const SSLGEventFactor* from);
};

struct CSLGTutorialSave {
    static HRESULT Write(IRWFile* file, const CSLGTutorialList& list);
    static HRESULT Read(IRFile* file, CSLGTutorialList& list);
};
