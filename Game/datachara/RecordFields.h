/*
 * Turns the one field list of a record into both its reader and its writer. ReadFields and
 * WriteFields reset the record's CRC, pass the walk an object whose call operators choose the byte
 * form by field type, and finish with the CRC. The order of calls in the walk is therefore the
 * byte layout, and changing it changes the stored format. An HRESULT thrown during the walk comes
 * back as a reported return value.
 */
#pragma once
// The field walk of a game data record: a record class lists its fields once,
// and the same list reads a table record, reads a save form or writes one.
// Numbers are little-endian of their own size; char arrays are strings.

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "Lib/app/GameResult.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Report.h"

template <class Loader>
class TRecordFields : public Loader {
protected:
    class CFieldReader {
    public:
        CFieldReader(TRecordFields& record, IRFile& file) : m_record(record), m_file(file) {}
        template <class T>
            requires std::is_arithmetic_v<T>
        void operator()(T& value)
        {
            BYTE bytes[sizeof(T)];
            m_record.ReadWithCrc(m_file, bytes, sizeof bytes);
            Unsigned<T> word = 0;
            // Goes from the last byte down: the bytes 34 12 give 0x12 first, then 0x1234.
            for (size_t i = sizeof(T); i-- > 0;)
                word = static_cast<Unsigned<T>>((word << 8) | bytes[i]);
            // Keeps the bits as they are, so floats and negative numbers survive: FF FF FF FF read
            // as an int is -1.
            value = std::bit_cast<T>(word);
        }
        // More specialised than the array overload below, so a char array is read as one string
        // and not number by number.
        template <size_t N>
        void operator()(char (&text)[N])
        {
            m_record.ReadString(m_file, text);
        }
        template <class T, size_t N>
        void operator()(T (&values)[N])
        {
            // Calls back into the overloads for each element, so an array of arrays is read row by
            // row.
            for (T& value : values)
                (*this)(value);
        }

    private:
        TRecordFields& m_record;
        IRFile& m_file;
    };

    class CFieldWriter {
    public:
        CFieldWriter(TRecordFields& record, IRWFile& file) : m_record(record), m_file(file) {}
        template <class T>
            requires std::is_arithmetic_v<T>
        void operator()(const T& value)
        {
            Unsigned<T> word = std::bit_cast<Unsigned<T>>(value);
            BYTE bytes[sizeof(T)];
            for (BYTE& byte : bytes) {
                // The lowest byte goes out first: a 16-bit 0x1234 becomes 34 12, which the reader
                // reverses.
                byte = static_cast<BYTE>(word);
                word = static_cast<Unsigned<T>>(word >> 8);
            }
            m_record.WriteWithCrc(m_file, bytes, sizeof bytes);
        }
        template <size_t N>
        void operator()(const char (&text)[N])
        {
            m_record.WriteString(m_file, text);
        }
        template <class T, size_t N>
        void operator()(const T (&values)[N])
        {
            for (const T& value : values)
                (*this)(value);
        }

    private:
        TRecordFields& m_record;
        IRWFile& m_file;
    };

    // Runs the walk over the file, then checks the record's CRC; a failure is
    // reported at `where` and returned.
    template <class Walk>
    HRESULT ReadFields(const SourceLocation& where, IRFile& file, Walk&& walk)
    {
        try {
            this->ResetRecordCrc();
            CFieldReader reader(*this, file);
            walk(reader);
            // The fields are already filled when a mismatch shows, so a caller that must keep its
            // old values reads into a temporary.
            if (!this->CheckRecordCrc(file))
                return ReportErrorHResult(where, E_DAMAGED_DATA);
            return S_OK;
        } catch (const HRESULT hr) {
            return ReportErrorHResult(where, hr);
        }
    }

    template <class Walk>
    HRESULT WriteFields(const SourceLocation& where, IRWFile& file, Walk&& walk)
    {
        try {
            this->ResetRecordCrc();
            CFieldWriter writer(*this, file);
            walk(writer);
            this->WriteRecordCrc(file);
            return S_OK;
        } catch (const HRESULT hr) {
            return ReportErrorHResult(where, hr);
        }
    }

private:
    // The unsigned integer of T's size, as bit_cast needs equal sizes; std::make_unsigned does not
    // accept floats.
    template <class T>
    using Unsigned = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
};
