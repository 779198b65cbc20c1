# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Stands in for Buildroot around the external tree: Buildroot's shell,
# qstrip, sep and PRINTF, its "dependencies" step (which every package's
# first step waits for), a cmake-package that sets the package's PKGDIR and
# makes only the infrastructure's checks on the source site, the tree's
# external.mk included as Buildroot includes it, then each variable named
# in VARS printed as NAME=value, as "make printvars" does; "run" runs the
# commands or hooks named in RUN as Buildroot's steps run them. No
# Buildroot is run.
#   make -s -f printvars.mk TOPDIR=<dir> BR2_EXTERNAL_CUSINFO_PATH=<tree> VARS="..." [RUN=...] [BR2_...=...] [all|run|dependencies]
SHELL := /bin/bash
qstrip = $(strip $(subst ",,$(1)))
define sep


endef
PERCENT = %
QUOTE = '
define PRINTF
	printf '$(subst $(sep),\n,\
		$(subst $(PERCENT),$(PERCENT)$(PERCENT),\
			$(subst $(QUOTE),$(QUOTE)\$(QUOTE)$(QUOTE),\
				$(subst \,\\,$(1)))))\n'
endef
dependencies: ;
# The checks of Buildroot's package infrastructure that run whatever the
# goal, for this package.
cmake-package = $(eval LIBCUSINFO_PKGDIR = $(BR2_EXTERNAL_CUSINFO_PATH)/package/libcusinfo)$(if $(filter %/,$(LIBCUSINFO_SITE)),$(error LIBCUSINFO_SITE ($(LIBCUSINFO_SITE)) cannot have a trailing slash))
include $(BR2_EXTERNAL_CUSINFO_PATH)/external.mk
$(foreach v,$(VARS),$(info $(v)=$(strip $($(v)))))
all: ;
run:
	$(foreach name,$(RUN),$(if $(filter %_HOOKS,$(name)),$(foreach hook,$($(name)),$(call $(hook))$(sep)),$($(name))$(sep)))
