# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Stands in for Buildroot around the package's .mk: Buildroot's qstrip, an
# empty cmake-package, then each variable named in VARS printed as
# NAME=value, as "make printvars" does. No Buildroot is run.
#   make -s -f printvars.mk PACKAGE_MK=<.mk> TOPDIR=<dir> BR2_EXTERNAL_CUSINFO_PATH=<tree> VARS="..." [BR2_...=...]
qstrip = $(strip $(subst ",,$(1)))
cmake-package =
include $(PACKAGE_MK)
$(foreach v,$(VARS),$(info $(v)=$(strip $($(v)))))
all: ;
