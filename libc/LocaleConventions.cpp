// cairo writes every number of a PDF through the C library's localeconv(), to
// learn the decimal point it must replace with a full stop, and glibc's
// localeconv() fills one structure for the whole process at every call. With
// every core drawing pages, that structure's memory went from core to core at
// each number: a quarter of cairo's time in writing a book's pages.
//
// The programs define localeconv() themselves, and the dynamic linker binds
// the libraries' calls to this one: the same fields, read from the calling
// thread's locale as glibc reads them, into a structure of the thread's own.
// What it returns stays valid until the same thread calls again.

#include <climits>
#include <clocale>

#include <langinfo.h>

namespace {

char* text(nl_item item) { return const_cast<char*>(nl_langinfo(item)); }

// A locale without the value stores \377, which localeconv() gives as CHAR_MAX.
char value(nl_item item) {
    const char stored = *nl_langinfo(item);
    return stored == '\377' ? CHAR_MAX : stored;
}

// A grouping a locale leaves unset is given as none.
char* grouping(nl_item item) {
    char* stored = text(item);
    return *stored == '\177' || *stored == '\377' ? const_cast<char*>("") : stored;
}

}  // namespace

extern "C" struct lconv* localeconv() noexcept {
    thread_local struct lconv conventions;
    conventions.decimal_point = text(RADIXCHAR);
    conventions.thousands_sep = text(THOUSEP);
    conventions.grouping = grouping(GROUPING);
    conventions.int_curr_symbol = text(INT_CURR_SYMBOL);
    conventions.currency_symbol = text(CURRENCY_SYMBOL);
    conventions.mon_decimal_point = text(MON_DECIMAL_POINT);
    conventions.mon_thousands_sep = text(MON_THOUSANDS_SEP);
    conventions.mon_grouping = grouping(MON_GROUPING);
    conventions.positive_sign = text(POSITIVE_SIGN);
    conventions.negative_sign = text(NEGATIVE_SIGN);
    conventions.int_frac_digits = value(INT_FRAC_DIGITS);
    conventions.frac_digits = value(FRAC_DIGITS);
    conventions.p_cs_precedes = value(P_CS_PRECEDES);
    conventions.p_sep_by_space = value(P_SEP_BY_SPACE);
    conventions.n_cs_precedes = value(N_CS_PRECEDES);
    conventions.n_sep_by_space = value(N_SEP_BY_SPACE);
    conventions.p_sign_posn = value(P_SIGN_POSN);
    conventions.n_sign_posn = value(N_SIGN_POSN);
    conventions.int_p_cs_precedes = value(INT_P_CS_PRECEDES);
    conventions.int_p_sep_by_space = value(INT_P_SEP_BY_SPACE);
    conventions.int_n_cs_precedes = value(INT_N_CS_PRECEDES);
    conventions.int_n_sep_by_space = value(INT_N_SEP_BY_SPACE);
    conventions.int_p_sign_posn = value(INT_P_SIGN_POSN);
    conventions.int_n_sign_posn = value(INT_N_SIGN_POSN);
    return &conventions;
}
