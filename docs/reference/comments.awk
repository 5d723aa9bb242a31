# Reads a header's plain // comments as doxygen's, line for line, so the reference pages
# quote the headers as they stand: the opening comment documents the file, a comment line
# documents what follows it, a comment after a member on its line documents that member,
# and everything declared joins the group `group` (awk -v group=NAME).
BEGIN { opening = 1 }

opening && /^\/\// {
    sub(/^\/\/ ?/, "")
    held[++n] = $0
    next
}

opening {
    opening = 0
    # The opening comment becomes one C-style block over the same lines.
    for (i = 1; i <= n; i++) {
        line = held[i]
        if (i == 1) line = "/** " line
        if (i == n) line = line " \\file */ /** @addtogroup " group " */ /** @{ */"
        print line
    }
}

# doxygen groups a namespace's members only from inside it: the group opens again there.
/^namespace [A-Za-z_:]+ \{$/ { $0 = $0 " /** @addtogroup " group " */ /** @{ */" }
/^\} \/\/ namespace/ { $0 = "/** @} */ " $0 }

# A comment on a line of its own.
/^[ \t]*\/\/ / { sub(/\/\/ /, "/// ") }
# A comment after a member, an enumerator or a macro.
/[;,][ \t]+\/\/ / || /^#define .*[ \t]\/\/ / { sub(/[ \t]\/\/ /, " ///< ") }

{ print }

END { print "/** @} */" }
